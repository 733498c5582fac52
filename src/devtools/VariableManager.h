#pragma once
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
class Sprite;
class Template;
}  // namespace platform
class SetVariables;
class UpgradePanel;
class VariablesData;

// The developer page's list: one button per tuning asset, with the asset's name and an icon for its kind; the page
// also starts the game, restarts it with every stored key erased, or goes back.
class VariableManager : public platform::Component {
    PR_COMPONENT(VariableManager)

public:
    platform::Ref<VariablesData> variablesData;
    platform::Ref<UpgradePanel> upgradePanel;  // where the pages sit: raised when it shares the screen with the start panel
    const platform::Template* buttonPrefab = nullptr;
    platform::Ref<platform::SceneObject> content;
    platform::Ref<SetVariables> setVaraible;
    platform::Sprite* intListIcon = nullptr;
    platform::Sprite* floatListIcon = nullptr;
    platform::Sprite* boolIcon = nullptr;
    platform::Sprite* clampIcon = nullptr;
    platform::Sprite* floatIcon = nullptr;
    platform::Sprite* integerIcon = nullptr;
    platform::Sprite* stringIcon = nullptr;
    platform::Sprite* upgradeIcon = nullptr;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    // The icon of the asset's exact kind; none for any other kind.
    platform::Sprite* Icons(const platform::Asset* asset) const;

    void StartGame();
    void RestartGame();
    void Back();
};
