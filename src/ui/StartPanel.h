#pragma once
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/Panel.h"

namespace platform {
class Button;
class EventTrigger;
class SceneObject;
class TextLabel;
}  // namespace platform

// The first screen of a level until the first level has been completed: level number, wallet, a start area that
// begins the level on touch, a settings button and optionally a button to the developer page.
class StartPanel : public Panel {
    PR_COMPONENT(StartPanel)

public:
    static inline platform::Event<> OnStartPanelShown;
    static inline platform::Event<> OnStartPanelHide;
    static inline platform::Event<> OnLevelStarted;
    static inline platform::Event<> OnSettingsButtonPressed;
    static inline platform::Event<> OnGameStart;

    ~StartPanel() override;
    void Fields(platform::FieldVisitor& f) override;
    void Initialize() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;

    void AdjustCollectable();
    void AdjustSettingButton();
    void AdjustLevelText();
    void AdjustDeveloperPage();
    void SetCollectableText();
    void SettingButtonClicked();
    void StartGameButtonClicked();
    void ActivateDeveloperPage();

private:
    void Unsubscribe();

    platform::Ref<platform::SceneObject> level;
    platform::Ref<platform::TextLabel> levelText;
    platform::Ref<platform::EventTrigger> startGameButton;
    platform::Ref<platform::Button> settingsButton;
    platform::Ref<platform::Button> developerPage;
    platform::Ref<platform::SceneObject> collectable;
    platform::Ref<platform::TextLabel> collectableText;
    platform::Ref<platform::SceneObject> variableManager;
    bool activateCollectable = false;
    bool activateSettingButton = false;
    bool activateShowLevelText = false;
    bool activateDeveloperPage = false;
};
