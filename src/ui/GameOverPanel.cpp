/*
 * Shows the lost-level screen and turns its button clicks into events. Initialize wires the two
 * buttons, and Show reads the wallet and level afresh each time, because nothing here updates them
 * while the panel stays open. The restart click only raises an event; the settings click also
 * opens the settings panel.
 */
#include "ui/GameOverPanel.h"

#include <string>

#include "framework/Data.h"
#include "framework/NumberText.h"
#include "framework/RequiredField.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/PanelManager.h"
#include "ui/SettingsPanel.h"

PR_REGISTER_COMPONENT(GameOverPanel);

void GameOverPanel::Fields(platform::FieldVisitor& f) {
    f("level", level);
    f("levelText", levelText);
    f("tapToRestartButton", tapToRestartButton);
    f("settingsButton", settingsButton);
    f("collectable", collectable);
    f("collectableText", collectableText);
    f("activateCollectable", activateCollectable);
    f("activateShowLevelText", activateShowLevelText);
}

void GameOverPanel::Initialize() {
    // A missing button is passed over, and the other one is still wired.
    if (RequiredField::Check(*this, "tapToRestartButton", tapToRestartButton))
        tapToRestartButton->onClick.AddListener(this, &GameOverPanel::TapToRestartButtonClicked);
    if (RequiredField::Check(*this, "settingsButton", settingsButton))
        settingsButton->onClick.AddListener(this, &GameOverPanel::SettingButtonClicked);
}

void GameOverPanel::Show() {
    Panel::Show();
    // Raised before the texts are set, so a listener that runs here still finds the previous
    // values on the labels.
    onGameOverPanelShown.Raise();
    AdjustCollectable();
    AdjustLevelText();
}

void GameOverPanel::Hide() {
    Panel::Hide();
    onGameOverPanelHide.Raise();
}

void GameOverPanel::TapToRestartButtonClicked() { OnRestartButtonPressed.Raise(); }

void GameOverPanel::SettingButtonClicked() {
    PanelManager::ShowPanel<SettingsPanel>(true, true);
    onSettingsButtonPressed.Raise();
}

// The flag works both ways: when it is off the object is hidden, even if the scene left it active.
// Object and text are tested separately, so either may be missing.
void GameOverPanel::AdjustCollectable() {
    if (activateCollectable) {
        if (collectable) collectable->SetActive(true);
        SetCollectableText();
    } else if (collectable) {
        collectable->SetActive(false);
    }
}

void GameOverPanel::AdjustLevelText() {
    if (activateShowLevelText) {
        if (level) level->SetActive(true);
        if (levelText) levelText->SetText("Level " + std::to_string(Data::GetLevel(platform::Prefs::Of(world()))));
    } else if (level) {
        level->SetActive(false);
    }
}

void GameOverPanel::SetCollectableText() {
    if (collectableText)
        collectableText->SetText(NumberText::Default(Data::GetWallet(platform::Prefs::Of(world()))));
}
