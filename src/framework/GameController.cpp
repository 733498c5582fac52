/*
 * Runs the flow of a level scene. Awake claims the singleton, subscribes to the panel signals and
 * prepares settings and stored preferences; OnDestroy undoes the subscriptions. LevelCompleted
 * raises the stored level, and a later button signal makes LoadNextLevel choose the scene from
 * that stored number. Pickups enter through Collect and end in Credit or in the panel's own
 * stacking. The session amount lives in a shared asset and the wallet in the preference store, so
 * the session has to be banked before ResetCollectable clears it.
 */
#include "framework/GameController.h"

#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/LevelFlowPanels.h"
#include "framework/LevelFlowSignals.h"
#include "framework/LevelSceneChoice.h"
#include "framework/MasterVolume.h"
#include "framework/TutorialProgress.h"
#include "platform/audio/AudioSource.h"
#include "platform/canvas/UiActionRegistry.h"
#include "platform/content/SceneManager.h"
#include "platform/content/Template.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/device/Application.h"
#include "platform/device/Haptics.h"
#include "platform/motion/Tweens.h"
#include "platform/prefs/Prefs.h"

PR_REGISTER_COMPONENT(GameController);
PR_REGISTER_UI_ACTION(GameController, OpenInstagramPage);
// Scenes without a mode (test scenes, scripted runs) end their level from a button.
PR_REGISTER_UI_ACTION(GameController, LevelCompleted);
PR_REGISTER_UI_ACTION(GameController, GameOver);

namespace {
// Looked up on each use because a scene may have no panel manager, or may have lost it; callers
// test for null.
LevelFlowPanels* Panels() { return LevelFlowPanels::registered(); }
}  // namespace

void GameController::Fields(platform::FieldVisitor& f) {
    f("Upgrades", Upgrades);
    f("sessionCurrency", sessionCurrency);
    f("totalCurrency", totalCurrency);
    f("audioSource", audioSource);
    f("source", source);
    f("passLevel", passLevel);
    f("collectableImagePrefab", collectableImagePrefab);
    f("moneyCollectSelection", moneyCollectSelection_);
}

void GameController::Awake() {
    registered_ = RegisterSingleton();
    // A duplicate leaves before subscribing; otherwise one button press would be handled twice.
    if (!registered_) return;
    LevelFlowSignals::OnNextLevelButtonPressed.Subscribe(this, &GameController::LoadNextLevel);
    LevelFlowSignals::OnPanelsInitialized.Subscribe(this, &GameController::ResetCollectable);
    LevelFlowSignals::OnLevelRestart.Subscribe(this, &GameController::RestartGame);
    LevelFlowSignals::OnRestartButtonPressed.Subscribe(this, &GameController::RestartGame);
    world().input().SetMultiTouchEnabled(false);
    world().time().SetTargetFrameRate(60);
    ApplySettings();
    if (auto* scenes = world().GetSystem<platform::SceneManager>()) Data::ApplyProfileLinkSetting(world(), scenes->projectSettings());
    if (auto* haptics = world().GetSystem<platform::Haptics>()) haptics->Init();
    if (!sessionCurrency)
        platform::Log::Error("GameController on \"" + sceneObject().name() +
                             "\": sessionCurrency is not set; the level's currency is not kept");
    for (size_t i = 0; i < Upgrades.size(); ++i)
        if (!Upgrades[i])
            platform::Log::Error("GameController on \"" + sceneObject().name() + "\": Upgrades[" + std::to_string(i) +
                                 "] is not set; it gets no first-run keys");
    // The loop above only logs unset entries; the list is passed on with its nulls still in it.
    Data::InitializePlayerPrefs(platform::Prefs::Of(world()), Upgrades, totalCurrency);
}

// Pending credits are completed first, while this controller and its world can still serve the
// callback that Credit runs in.
void GameController::OnDestroy() {
    // A scene change within a saved pickup's delay must not lose it: bank it now, once.
    for (platform::Tween& credit : pendingSavedCredits_)
        if (credit.IsActive()) credit.Complete();
    pendingSavedCredits_.clear();
    LevelFlowSignals::OnNextLevelButtonPressed.Unsubscribe(this, &GameController::LoadNextLevel);
    LevelFlowSignals::OnPanelsInitialized.Unsubscribe(this, &GameController::ResetCollectable);
    LevelFlowSignals::OnLevelRestart.Unsubscribe(this, &GameController::RestartGame);
    LevelFlowSignals::OnRestartButtonPressed.Unsubscribe(this, &GameController::RestartGame);
}

void GameController::ApplySettings() {
    // Only the exact Disabled text mutes; any other stored text gives full volume.
    bool off = platform::Prefs::Of(world()).GetString(Data::Sound) == Data::Disabled;
    MasterVolume::Set(world(), off ? 0.0f : 1.0f);
}

float GameController::SessionValue() { return sessionCurrency ? sessionCurrency->Value : 0.0f; }

void GameController::ResetCollectable() {
    if (sessionCurrency) sessionCurrency->Value = 0;
}

void GameController::LevelCompleted() {
    LevelFlowPanels* panels = Panels();
    if (!panels || !panels->IsGamePlayPanelActive()) return;
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    if (passLevel) {
        // Raised before the level and the wallet change, so listeners that read the preferences
        // here still see the old values.
        OnLevelCompleted.Raise();
        panels->ResetLevelSlider();
        panels->ShowLevelCompletedPanel();
        // Moves the tutorial on only from FirstStart, so a player at any other step keeps that
        // step.
        if (TutorialProgress::Read(prefs) == TutorialStep::FirstStart)
            TutorialProgress::Set(world(), TutorialStep::LevelCompleted);
        Data::RaiseLevel(prefs);
        // Banks the session amount: a wallet of 120 and a session of 30 store 150. This bypasses
        // SetCollectable, so OnTotalMoneyChanged is not raised. The session asset keeps its 30
        // until LoadNextLevel or another reset clears it.
        prefs.SetFloat(Data::TotalCurrency, Data::GetWallet(prefs) + SessionValue());
    } else {
        // In this mode the panels stay as they are and the session amount is not banked; only the
        // level number moves on.
        OnLevelCompletedSameScene.Raise();
        Data::RaiseLevel(prefs);
    }
    // One save covers the level and, when it was banked, the wallet.
    prefs.Save();
}

void GameController::GameOver() {
    OnGameOver.Raise();
    if (LevelFlowPanels* panels = Panels()) {
        panels->ResetLevelSlider();
        panels->ShowGameOverPanel();
    } else {
        platform::Log::Error("GameOver: the scene has no panel manager to show the game-over panel");
    }
}

void GameController::LoadScene(const std::string& name) {
    auto* scenes = world().GetSystem<platform::SceneManager>();
    if (!scenes) {
        platform::Log::Error("GameController: no scene manager; cannot load \"" + name + "\"");
        return;
    }
    scenes->LoadScene(name);
}

void GameController::LoadNextLevel() {
    // With passLevel set, LevelCompleted has already added this amount to the wallet, so clearing
    // it keeps it from counting again in the next level.
    ResetCollectable();
    auto* scenes = world().GetSystem<platform::SceneManager>();
    if (!passLevel) {
        // Reloads the running scene. Without a scene manager the name is empty, and LoadScene logs
        // the error and returns.
        LoadScene(scenes ? scenes->activeSceneName() : std::string());
        return;
    }
    // LevelCompleted has already raised this number, so it is the level to play next.
    int level = Data::GetLevel(platform::Prefs::Of(world()));
    // Without a scene manager the count of 0 gives 0 - 2 = -2 level scenes, so the choice is
    // invalid and the check below stops the load.
    LevelSceneChoice choice = scenes ? LevelSceneChoice::For(level, scenes->buildList()) : LevelSceneChoice::For(level, 0);
    if (!choice.valid()) {
        // The level number is already raised and saved; the player stays on this screen.
        platform::Log::Error("LoadNextLevel: the build list holds no level scenes (" + std::to_string(choice.sceneCount) +
                             " scenes, none of them a level); nothing is loaded");
        return;
    }
    platform::Log::Info(choice.CheckLine());
    LoadScene(choice.SceneName());
}

void GameController::RestartGame() {
    ResetCollectable();
    auto* scenes = world().GetSystem<platform::SceneManager>();
    LoadScene(scenes ? scenes->activeSceneName() : std::string());
}

// A saved pickup empties the session first: with a session of 30 and a wallet of 100, Credit(5,
// true) leaves 0 and 105. Credit(5, false) leaves 35 and 100, or does nothing when sessionCurrency
// is unset.
void GameController::Credit(float Amount, bool SaveCollectable) {
    if (SaveCollectable) {
        ResetCollectable();
        SetCollectable(Amount);
    } else if (sessionCurrency) {
        sessionCurrency->Value += Amount;
    }
}

void GameController::Collect(platform::SceneObject& collectable, float Amount, bool SaveCollectable,
                             bool destroyCollectable) {
    LevelFlowPanels* panels = Panels();
    if (moneyCollectSelection_ == MoneyCollectSelection::onGameObject) {
        if (!panels || !panels->SlideCollectableImageOnScreen(collectable.transform(), collectableImagePrefab, 0.5f))
            platform::Log::Warning("Collect: the scene has no GamePlayPanel; the pickup is counted without its icon");
        // The delay equals the slide time above, so the amount lands as the icon's slide ends. The
        // callback captures the amount and the flag but not the collectable, which may be
        // destroyed before it runs.
        platform::Tween credit = platform::Tweens::DelayedCall(
            *this, 0.5f, [this, Amount, SaveCollectable] { Credit(Amount, SaveCollectable); }, true);
        if (SaveCollectable) {
            // Drops credits that have already run, so the list does not grow with each pickup of a
            // long level.
            std::erase_if(pendingSavedCredits_, [](const platform::Tween& t) { return !t.IsActive(); });
            pendingSavedCredits_.push_back(credit);
        }
    } else if (!panels || !panels->StackCollectableOnUI(collectableImagePrefab, Amount, 1.0f, SaveCollectable)) {
        // The panel banks stacked pickups itself; without one the pickup is credited at once.
        platform::Log::Warning("Collect: the scene has no GamePlayPanel; the pickup is counted without its icons");
        Credit(Amount, SaveCollectable);
    }
    if (destroyCollectable) world().Destroy(collectable);
    // In the sliding mode this comes before the delayed credit, so a listener that reads the
    // currency here does not see the new amount yet.
    OnCollectableCollected.Raise();
}

// Takes the same two steps as a saved Credit, at once and without any pickup animation.
void GameController::CollectMoney(float Amount) {
    ResetCollectable();
    SetCollectable(Amount);
}

void GameController::SetCollectable(float Amount) {
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    prefs.SetFloat(Data::TotalCurrency, Data::GetWallet(prefs) + Amount);
    prefs.Save();
    // Raised after the wallet is written, so listeners that read it get the new total.
    OnTotalMoneyChanged.Raise();
}

void GameController::OpenInstagramPage() {
    auto* app = world().GetSystem<platform::Application>();
    if (!app) {
        platform::Log::Error("OpenInstagramPage: no application service to open \"" + Data::TovikURL.get() + "\"");
        return;
    }
    app->OpenURL(Data::TovikURL);
}
