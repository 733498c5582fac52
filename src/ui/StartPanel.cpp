/*
 * Presents the start screen and begins the level on touch. Each Show applies the activate flags
 * again, so the level number, wallet, settings button and developer button reflect the flags and
 * stored data of that moment. The wallet text also follows OnTotalMoneyChanged from Initialize
 * until destruction, even while the panel is hidden. Starting the level hands over to
 * GamePlayPanel through PanelManager.
 */
#include "ui/StartPanel.h"

#include "framework/Data.h"
#include "framework/EventController.h"
#include "framework/GameController.h"
#include "framework/RequiredField.h"
#include "framework/TovikExtensions.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/EventTrigger.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/DeveloperTools.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"
#include "ui/SettingsPanel.h"

PR_REGISTER_COMPONENT(StartPanel);

// The money event belongs to GameController and may be raised after this panel is gone, so the
// listener must be removed; OnDestroy does the same earlier.
StartPanel::~StartPanel() { Unsubscribe(); }

void StartPanel::Fields(platform::FieldVisitor& f) {
    f("level", level);
    f("levelText", levelText);
    f("startGameButton", startGameButton);
    f("settingsButton", settingsButton);
    f("developerPage", developerPage);
    f("collectable", collectable);
    f("collectableText", collectableText);
    f("variableManager", variableManager);
    f("activateCollectable", activateCollectable);
    f("activateSettingButton", activateSettingButton);
    f("activateShowLevelText", activateShowLevelText);
    f("activateDeveloperPage", activateDeveloperPage);
}

void StartPanel::Initialize() {
    GameController::OnTotalMoneyChanged.Subscribe(this, &StartPanel::SetCollectableText);
    if (RequiredField::Check(*this, "startGameButton", startGameButton))
        startGameButton->AddListener(
            platform::EventTriggerType::PointerDown, [this](platform::PointerEventData&) { StartGameButtonClicked(); },
            this);
    if (RequiredField::Check(*this, "settingsButton", settingsButton))
        settingsButton->onClick.AddListener(this, &StartPanel::SettingButtonClicked);
    if (RequiredField::Check(*this, "developerPage", developerPage))
        developerPage->onClick.AddListener(this, &StartPanel::ActivateDeveloperPage);
    // These checks only report a missing field; the Adjust methods test each reference again
    // before using it.
    RequiredField::Check(*this, "level", level);
    RequiredField::Check(*this, "levelText", levelText);
    RequiredField::Check(*this, "collectable", collectable);
    RequiredField::Check(*this, "collectableText", collectableText);
}

void StartPanel::Unsubscribe() { GameController::OnTotalMoneyChanged.Unsubscribe(this, &StartPanel::SetCollectableText); }

void StartPanel::OnDestroy() { Unsubscribe(); }

void StartPanel::Show() {
    // The base class shows the panel first, so listeners of OnStartPanelShown run after that but
    // before the contents are adjusted.
    Panel::Show();
    OnStartPanelShown.Raise();
    AdjustCollectable();
    AdjustSettingButton();
    AdjustLevelText();
    AdjustDeveloperPage();
}

void StartPanel::Hide() {
    Panel::Hide();
    // PanelManager::Start hides every panel once at the beginning, so listeners can receive this
    // event before any OnStartPanelShown.
    OnStartPanelHide.Raise();
}

void StartPanel::AdjustCollectable() {
    if (activateCollectable) {
        if (collectable) collectable->SetActive(true);
        // The text is refreshed here as well as on the money event, so it is right the first time
        // the panel appears.
        SetCollectableText();
    } else if (collectable) {
        collectable->SetActive(false);
    }
}

void StartPanel::AdjustSettingButton() {
    if (settingsButton) settingsButton->sceneObject().SetActive(activateSettingButton);
}

void StartPanel::AdjustLevelText() {
    if (activateShowLevelText) {
        if (level) level->SetActive(true);
        // A stored level of 3 gives "Level 3".
        if (levelText) levelText->SetText("Level " + std::to_string(Data::GetLevel(platform::Prefs::Of(world()))));
    } else if (level) {
        level->SetActive(false);
    }
}

void StartPanel::AdjustDeveloperPage() {
    // The project's developer switch (or --dev) offers the page in every level without touching the panel's flag.
    if (developerPage)
        developerPage->sceneObject().SetActive(activateDeveloperPage || platform::DeveloperTools::On(world()));
}

// The amount is read from the preferences, not passed with the event, so the wallet must be stored
// before OnTotalMoneyChanged is raised.
void StartPanel::SetCollectableText() {
    if (collectableText)
        collectableText->SetText(
            TovikExtensions::VX_ConvertNumberToString(Data::GetWallet(platform::Prefs::Of(world())), false));
}

void StartPanel::SettingButtonClicked() {
    PanelManager::ShowPanel<SettingsPanel>(true, true);
    OnSettingsButtonPressed.Raise();
}

// The order is visible to listeners: OnGameStart is raised while the start panel is still current,
// and OnLevelStarted once the gameplay panel has replaced it and the level event has been sent.
void StartPanel::StartGameButtonClicked() {
    OnGameStart.Raise();
    // Nothing is pushed, so going back from a later panel cannot return to the start screen in the
    // middle of a level.
    PanelManager::ShowPanel<GamePlayPanel>(false, true);
    EventController::SendLevelStartedEvent(Data::GetLevel(platform::Prefs::Of(world())));
    OnLevelStarted.Raise();
}

void StartPanel::ActivateDeveloperPage() {
    // Checked on press rather than in Initialize, so a scene that never uses the developer page
    // gets no report about it.
    if (RequiredField::Check(*this, "variableManager", variableManager)) variableManager->SetActive(true);
}
