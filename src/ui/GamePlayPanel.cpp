/*
 * Runs the in-game screen: wallet and level texts, retry and pause, and the pickup counter. A
 * pickup adds to the "+N" label and punches it; when the punch ends, StackRoutine waits, empties
 * the counter, sends icons to the wallet and schedules the credit. The stack fields hold what is
 * on the counter and not yet sent, and creditCall_ holds the amount of a burst in flight.
 * OnDisable settles both, so money passes through CreditStack even when the panel closes early.
 */
#include "ui/GamePlayPanel.h"

#include <charconv>

#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "framework/NumberText.h"
#include "framework/RemoteVariables.h"
#include "framework/RequiredField.h"
#include "framework/TovikExtensions.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Joystick.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "ui/ModeSignals.h"
#include "ui/PanelManager.h"
#include "ui/PausePanel.h"

PR_REGISTER_COMPONENT(GamePlayPanel);

using platform::Vec3;

namespace {
// The number after the counter's "+"; false when the text has another form.
bool ParseCounter(const std::string& text, float& out) {
    // The first character is skipped and the rest must be a number to its very end: "+12" gives
    // 12, while "+1,200" stops at the comma and fails. A failed parse can leave the part it read
    // in out, so callers must not use out on false.
    if (text.size() < 2) return false;
    const char* first = text.data() + 1;
    const char* last = text.data() + text.size();
    auto [p, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && p == last;
}
}  // namespace

// OnDestroy and the destructor both unsubscribe, because the static events outlive the panel.
// Unsubscribe therefore has to bear being called twice.
GamePlayPanel::~GamePlayPanel() { Unsubscribe(); }

void GamePlayPanel::Fields(platform::FieldVisitor& f) {
    f("retryButton", retryButton);
    f("pauseButton", pauseButton);
    f("economyButton", economyButton);
    f("levelSlider", levelSlider);
    f("levelTextObject", levelTextObject);
    f("levelText", levelText);
    f("collectable", collectable);
    f("collectableText", collectableText);
    f("slidePoint", slidePoint);
    f("idleJoystick", idleJoystick);
    f("sessionCurrency", sessionCurrency);
    f("collectableCounter", collectableCounter);
    f("collectableCounterText", collectableCounterText);
    f("collectableCounterImage", collectableCounterImage);
    f("openLevelSlider", openLevelSlider);
    f("openLevelText", openLevelText);
    f("showRetryButton", showRetryButton);
    f("showPauseButton", showPauseButton);
    f("activateCollectable", activateCollectable);
}

void GamePlayPanel::Initialize() {
    // Subscribed here and not in OnEnable, so the subscriptions last while the panel is disabled.
    ModeSignals::OnIdlePlayerActive.Subscribe(this, &GamePlayPanel::ActivateIdleJoystick);
    GameController::OnTotalMoneyChanged.Subscribe(this, &GamePlayPanel::SetCollectableText);
    if (RequiredField::Check(*this, "retryButton", retryButton))
        retryButton->onClick.AddListener(this, &GamePlayPanel::RetryButtonClicked);
    if (RequiredField::Check(*this, "pauseButton", pauseButton))
        pauseButton->onClick.AddListener(this, &GamePlayPanel::PauseButtonClicked);
    RequiredField::Check(*this, "sessionCurrency", sessionCurrency);
    RequiredField::Check(*this, "collectable", collectable);
    RequiredField::Check(*this, "collectableText", collectableText);
}

void GamePlayPanel::Unsubscribe() {
    ModeSignals::OnIdlePlayerActive.Unsubscribe(this, &GamePlayPanel::ActivateIdleJoystick);
    GameController::OnTotalMoneyChanged.Unsubscribe(this, &GamePlayPanel::SetCollectableText);
}

void GamePlayPanel::OnDestroy() { Unsubscribe(); }

void GamePlayPanel::OnEnable() {
    // Enabling the panel sets the game to normal speed, whatever time scale was left behind.
    world().time().SetTimeScale(1);
    if (RemoteVariables::show_economy_button && economyButton) economyButton->SetActive(true);
}

void GamePlayPanel::OnDisable() {
    // Routines stop with the panel: a burst that has not flown yet is credited now instead of being dropped.
    if (stackWaiting_) {
        // Cleared before the punch is killed: completing it can run the callback that starts
        // StackRoutine, which then finds nothing waiting. The amount is credited once, below.
        stackWaiting_ = false;
        StopRoutine(stackRoutine_);
        if (collectableCounterText) platform::Tweens::Kill(collectableCounterText->transform(), true);
        if (collectableCounter) collectableCounter->SetActive(false);
        if (collectableCounterText) collectableCounterText->SetText("+0");
        CreditStack(stackCollected_, stackSave_);
    }
    // A burst in flight has already left the stack fields, so its amount waits only in this call;
    // completing it pays now.
    if (creditCall_.IsActive()) creditCall_.Complete();
}

void GamePlayPanel::Show() {
    Panel::Show();
    OnGamePlayPanelShown.Raise();
    AdjustCollectable();
    AdjustRetryButton();
    AdjustPauseButton();
    AdjustLevelSlider();
    AdjustLevelText();
}

void GamePlayPanel::Hide() {
    Panel::Hide();
    OnGamePlayPanelHide.Raise();
}

void GamePlayPanel::AdjustCollectable() {
    if (activateCollectable) {
        if (collectable) collectable->SetActive(true);
        SetCollectableText();
    } else if (collectable) {
        collectable->SetActive(false);
    }
}

void GamePlayPanel::AdjustRetryButton() {
    if (retryButton) retryButton->sceneObject().SetActive(showRetryButton);
}

void GamePlayPanel::AdjustPauseButton() {
    if (pauseButton) pauseButton->sceneObject().SetActive(showPauseButton);
}

void GamePlayPanel::AdjustLevelSlider() {
    if (levelSlider) levelSlider->SetActive(openLevelSlider);
}

void GamePlayPanel::AdjustLevelText() {
    if (openLevelText) {
        if (levelTextObject) levelTextObject->SetActive(true);
        if (levelText) levelText->SetText("Level " + std::to_string(Data::GetLevel(platform::Prefs::Of(world()))));
    } else if (levelTextObject) {
        levelTextObject->SetActive(false);
    }
}

void GamePlayPanel::RetryButtonClicked() { OnLevelRestart.Raise(); }

void GamePlayPanel::Update() {
    const platform::Input& in = world().input();
    // The panel test keeps the keys from opening the pause panel while this panel is not the
    // active one.
    if ((in.GetKeyDown("Escape") || in.GetKeyDown("P")) && PanelManager::IsPanelActive<GamePlayPanel>())
        PauseButtonClicked();
}

void GamePlayPanel::PauseButtonClicked() {
    PanelManager::ShowPanel<PausePanel>(true, true);
    OnPauseButtonPressed.Raise();
}

void GamePlayPanel::ActivateIdleJoystick() {
    if (RequiredField::Check(*this, "idleJoystick", idleJoystick)) idleJoystick->sceneObject().SetActive(true);
}

void GamePlayPanel::SetCollectableText() {
    if (!collectableText) return;
    // Session money is added for display only: 100 in the wallet and 20 in the session give 120
    // before formatting. Without the session asset the wallet stands alone.
    float session = sessionCurrency ? sessionCurrency->Value : 0.0f;
    collectableText->SetText(TovikExtensions::VX_ConvertNumberToString(
        Data::GetWallet(platform::Prefs::Of(world())) + session, true));
}

// The icon becomes a child of the panel. Callers must test for nullptr, which comes back without a
// template or when no object could be made.
platform::SceneObject* GamePlayPanel::MakeIcon(const platform::Template* prefab, const Vec3& position, float scale) {
    if (!prefab) {
        platform::Log::Error("GamePlayPanel: no collectable icon template; the icon is not shown");
        return nullptr;
    }
    platform::SceneObject* icon = platform::Instantiate(world(), *prefab, position, platform::Quat(1, 0, 0, 0), &transform());
    if (icon) icon->transform().SetLocalScale(Vec3(scale));
    return icon;
}

void GamePlayPanel::SlideCollectableImageOnScreen(platform::Transform& collectableTransform,
                                                  const platform::Template* collectableImagePrefab, float time) {
    platform::Camera* camera = platform::Camera::main(world());
    if (!camera) {
        platform::Log::Error("GamePlayPanel: no main camera to place the sliding icon");
        return;
    }
    Vec3 screen = camera->WorldToScreenPoint(collectableTransform.position());
    screen.z = 0;
    platform::SceneObject* icon = MakeIcon(collectableImagePrefab, screen, 1.0f);
    if (!icon) return;
    // Without a slide point the icon stays where it appeared for the given time and is then
    // destroyed.
    Vec3 target = slidePoint ? slidePoint->transform().position() : screen;
    if (!slidePoint) RequiredField::Report(*this, "slidePoint");
    platform::Ref<platform::SceneObject> ref(icon);
    // The callback takes the world and a Ref instead of this, since the tween is not linked to the
    // panel.
    platform::World* w = &world();
    platform::Tweens::Move(icon->transform(), target, time).OnComplete([w, ref] {
        if (platform::SceneObject* o = ref.Get()) w->Destroy(*o);
    });
}

// Reads the label and not stackCollected_, so the result is 0 once a burst has reset the text to
// "+0".
float GamePlayPanel::StackedAmount() const {
    float n = 0;
    if (collectableCounterText && ParseCounter(collectableCounterText->text(), n)) return n;
    return 0;
}

void GamePlayPanel::StackCollectableOnUI(const platform::Template* collectableImagePrefab, float amount, float time,
                                         bool SaveCollectable) {
    if (!RequiredField::Check(*this, "collectableCounterText", collectableCounterText)) {
        CreditStack(amount, SaveCollectable);  // no counter to stack on: the pickup still counts
        return;
    }
    float stacked = 0;
    const std::string& text = collectableCounterText->text();
    if (!ParseCounter(text, stacked)) {
        platform::Log::Error("GamePlayPanel: the counter text \"" + text +
                             "\" is not \"+\" followed by a number; counting from 0");
        stacked = 0;
    }
    // With "+5" on the counter a pickup of 3 gives 8, which is written back for the next pickup to
    // read. The output of NumberText::Default must therefore stay readable for ParseCounter.
    float collected = stacked + amount;
    if (collectableCounter) collectableCounter->SetActive(true);
    collectableCounterText->SetText("+" + NumberText::Default(collected));
    stackWaiting_ = true;
    stackCollected_ = collected;
    // The latest pickup's flag applies to the whole stack, earlier amounts included.
    stackSave_ = SaveCollectable;

    // The stack fields must be set by now. If ending the old punch runs its callback, that one
    // compares its own 5 with the new 8 and returns, so no routine starts for the old amount.
    platform::Transform& counter = collectableCounterText->transform();
    // A punch still running would leave the text at its swung-out scale; end it on its rest scale first.
    platform::Tweens::Kill(counter, true);
    platform::Tweens::PunchScale(counter, Vec3(0.1f), 0.2f, 10, 1.0f)
        .SetLink(*this)
        .OnComplete([this, collectableImagePrefab, collected, time, SaveCollectable] {
            if (!stackWaiting_ || stackCollected_ != collected) return;  // settled, or a later pickup took over
            // A later pickup's punch cancels the running wait and starts a new one, so quick
            // pickups gather into one burst.
            StopRoutine(stackRoutine_);
            stackRoutine_ = StartRoutine(StackRoutine(collectableImagePrefab, collected, time, SaveCollectable));
        });
}

platform::Routine GamePlayPanel::StackRoutine(const platform::Template* prefab, float collected, float time, bool save) {
    co_await platform::WaitForSeconds(time);
    // The burst takes everything on the counter: a pickup whose punch is still running when the wait ends is in it
    // (its own punch end then finds nothing waiting), so it is neither dropped nor counted twice.
    collected = stackCollected_;
    save = stackSave_;
    // The counter is emptied before the icons fly, so a pickup arriving during the burst starts a
    // new stack from 0.
    stackWaiting_ = false;
    stackCollected_ = 0;
    if (collectableCounter) collectableCounter->SetActive(false);
    if (collectableCounterText) collectableCounterText->SetText("+0");
    Vec3 from = collectableCounterImage ? collectableCounterImage->transform().position() : transform().position();
    platform::World* w = &world();
    platform::Ref<platform::SceneObject> wallet = collectable;
    // The six icons are for show and carry no amount. If one cannot be made the loop ends, but the
    // credit below is still scheduled.
    for (int i = 0; i < 6; ++i) {
        platform::SceneObject* icon = MakeIcon(prefab, from, 0.9f);
        if (!icon) break;
        float x = w->random().Range(-75.0f, 75.0f);
        float y = w->random().Range(-75.0f, 75.0f);
        platform::Ref<platform::SceneObject> ref(icon);
        platform::Tweens::Move(icon->transform(), icon->transform().position() + Vec3(x, y, 0), 0.75f)
            .SetUpdate(true)
            .OnComplete([w, ref, wallet] {
                platform::SceneObject* o = ref.Get();
                if (!o) return;
                // The wallet's second child is the landing point; without it the icon is destroyed
                // here instead of staying on screen.
                platform::Transform* end = wallet ? wallet->transform().GetChild(1) : nullptr;
                if (!end) {
                    w->Destroy(*o);
                    return;
                }
                platform::Tweens::Move(o->transform(), end->position(), 0.25f).SetUpdate(true).OnComplete([w, ref] {
                    if (platform::SceneObject* done = ref.Get()) w->Destroy(*done);
                });
            });
    }
    if (creditCall_.IsActive()) creditCall_.Complete();  // an earlier burst's banking is not overwritten unpaid
    // Pays after 0.75 s, when the scattered icons turn towards the wallet, 0.25 s before they
    // land. The amount is captured by value because stackCollected_ is already 0 and may belong to
    // a new stack by then.
    creditCall_ = platform::Tweens::DelayedCall(*this, 0.75f, [this, collected, save] { CreditStack(collected, save); }, true);
}

void GamePlayPanel::CreditStack(float collected, bool save) {
    // Unsaved pickups go to the session value only; nothing is written to the preferences.
    if (!save) {
        if (sessionCurrency) sessionCurrency->Value += collected;
        return;
    }
    if (sessionCurrency) sessionCurrency->Value = 0;
    if (GameController* controller = GameController::instance()) {
        controller->SetCollectable(collected);
        return;
    }
    // No level-flow controller to bank through: bank directly, so the pickup is not lost.
    platform::Log::Error("GamePlayPanel: no GameController to bank " + NumberText::Default(collected) + "; banked directly");
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    // Adds to the wallet instead of replacing it: 100 held and 20 collected store 120.
    prefs.SetFloat(Data::TotalCurrency, Data::GetWallet(prefs) + collected);
    prefs.Save();
}
