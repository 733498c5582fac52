/*
 * Declares a panel that reports what happens on it through static events, so listeners need no
 * pointer to the panel.
 */
#pragma once
#include "framework/LevelFlowSignals.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/Panel.h"

namespace platform {
class Button;
class SceneObject;
class TextLabel;
}  // namespace platform

// The end screen of a lost level: the level, the wallet (as a plain number), tap to restart and settings.
class GameOverPanel : public Panel {
    PR_COMPONENT(GameOverPanel)

public:
    static inline platform::Event<> onGameOverPanelShown;
    static inline platform::Event<> onGameOverPanelHide;
    // An alias, not an event of its own: subscribing here and subscribing to the LevelFlowSignals
    // event reach the same listeners.
    static inline platform::Event<>& OnRestartButtonPressed = LevelFlowSignals::OnRestartButtonPressed;
    static inline platform::Event<> onSettingsButtonPressed;

    void Fields(platform::FieldVisitor& f) override;
    void Initialize() override;
    void Show() override;
    void Hide() override;

    void TapToRestartButtonClicked();
    void SettingButtonClicked();
    void AdjustCollectable();
    void AdjustLevelText();
    void SetCollectableText();

private:
    platform::Ref<platform::SceneObject> level;
    platform::Ref<platform::TextLabel> levelText;
    platform::Ref<platform::Button> tapToRestartButton, settingsButton;
    platform::Ref<platform::SceneObject> collectable;
    platform::Ref<platform::TextLabel> collectableText;
    // Both start off, so unless Fields sets them, Show hides the wallet and level objects.
    bool activateCollectable = false, activateShowLevelText = false;
};
