/*
 * Guides the player through the first purchases with a moving hand and a hint text. The stored
 * TutorialProgress step says what is awaited; other code calls the hint methods as the player
 * advances, and PlayButton ends the sequence by storing SpeedBought. Update does two jobs each
 * frame: it skips a purchase the wallet cannot pay, and it repeats the hand's movement from
 * firstPos to secondPos while isMovement is set. Purchase code asks Holds whether a purchase must
 * wait.
 */
#include "ui/TutorialPanel.h"

#include "framework/RequiredField.h"
#include "framework/TutorialProgress.h"
#include "platform/canvas/TextLabel.h"
#include "platform/canvas/UiActionRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/render/Camera.h"
#include "ui/PurchaseOffer.h"

PR_REGISTER_COMPONENT(TutorialPanel);
PR_REGISTER_UI_ACTION(TutorialPanel, Tap);

using platform::Vec3;

void TutorialPanel::Fields(platform::FieldVisitor& f) {
    f("handImage", handImage);
    f("addRingButton", addRingButton);
    f("upgradeSpeedButton", upgradeSpeedButton);
    f("brush", brush);
    f("playButton", playButton);
    f("tutorialText", tutorialText);
    // These three are scene fields, but HandImageMergeMovement and HandImageSetPosMovement
    // overwrite them at run time.
    f("firstPos", firstPos);
    f("secondPos", secondPos);
    f("time", time);
}

void TutorialPanel::Start() { AddRing(); }

// True means the purchase is blocked for now. Nothing is blocked without an active tutorial object
// or outside the steps from LevelCompleted up to, but not including, SpeedBought. At RingPlaced,
// for example, a ring is held, while speed stays free until its button has been pressed.
bool TutorialPanel::Holds(Purchase purchase) {
    TutorialPanel* tutorial = instance();
    if (!tutorial || !tutorial->sceneObject().activeInHierarchy()) return false;
    const TutorialStep step = TutorialProgress::Read(tutorial->world());
    if (step < TutorialStep::LevelCompleted || step >= TutorialStep::SpeedBought) return false;
    switch (purchase) {
        case Purchase::Ring: return step > TutorialStep::RingBought;  // the two rings are bought
        case Purchase::Speed: return tutorial->speedButtonPressed;    // the one speed step is bought
        case Purchase::Other: return true;
    }
    return true;
}

// Keep these cases in line with Holds: a purchase awaited here but blocked there would leave the
// player stuck. Null means that nothing is awaited.
platform::SceneObject* TutorialPanel::AwaitedPurchase() {
    switch (TutorialProgress::Read(world())) {
        case TutorialStep::LevelCompleted:
        case TutorialStep::RingBought: return addRingButton.Get();
        case TutorialStep::RingPlaced: return speedButtonPressed ? nullptr : upgradeSpeedButton.Get();
        default: return nullptr;
    }
}

// Without this, a player whose wallet is too small would wait forever, as Holds blocks the other
// purchases. It acts once: storing SpeedBought makes AwaitedPurchase return null from the next
// frame on.
void TutorialPanel::MoveOnPastUnpayablePurchase() {
    platform::SceneObject* awaited = AwaitedPurchase();
    if (!awaited) return;
    auto* buyer = awaited->GetComponent<PurchaseOffer>();
    if (!buyer || buyer->IsAffordable()) return;  // a target that sells nothing is no purchase to wait for
    platform::Log::Info("Tutorial: the wallet cannot pay \"" + awaited->name() + "\"; on to the play button");
    if (handImage) platform::Tweens::Kill(handImage->transform());
    // Otherwise Update would start the loop again and pull the hand away from the play button.
    isMovement = false;
    // The play button stays hidden while the step reads LevelCompleted: move the step on before asking for it.
    TutorialProgress::Set(world(), TutorialStep::SpeedBought);
    PlayButton();
}

void TutorialPanel::MoveHand(const Vec3& to, float duration) {
    if (!RequiredField::Check(*this, "handImage", handImage)) return;
    platform::Tweens::Move(handImage->transform(), to, duration).SetEase(platform::Ease::Linear);
}

void TutorialPanel::SetHint(const std::string& text) {
    if (!RequiredField::Check(*this, "tutorialText", tutorialText)) return;
    tutorialText->SetActive(false);
    if (auto* label = tutorialText->GetComponent<platform::TextLabel>()) label->SetText(text);
    // Switching the object back on also brings the hint back after PlayButton has hidden it.
    tutorialText->SetActive(true);
}

void TutorialPanel::AddRing() {
    if (!RequiredField::Check(*this, "handImage", handImage) ||
        !RequiredField::Check(*this, "addRingButton", addRingButton))
        return;
    // The hand is placed at once, without a tween: a button at (200, 300, 0) puts it at (200, 250,
    // 0).
    handImage->transform().SetPosition(addRingButton->transform().position() - Vec3(0, 50, 0));
}

void TutorialPanel::Tap() {
    SetHint("Tap!");
    if (tutorialText) MoveHand(tutorialText->transform().position() + Vec3(50, -50, 0), 0.5f);
}

void TutorialPanel::UpgradeSpeed() {
    // Ends a movement still in progress, so that it does not compete with the new one for the
    // hand's position.
    if (handImage) platform::Tweens::Kill(handImage->transform());
    if (speedButtonPressed) {
        PlayButton();
        return;
    }
    SetHint("Increase the speed of the ring");
    if (RequiredField::Check(*this, "upgradeSpeedButton", upgradeSpeedButton))
        MoveHand(upgradeSpeedButton->transform().position() - Vec3(0, 50, 0), 0.5f);
}

void TutorialPanel::PlayButton() {
    if (tutorialText) tutorialText->SetActive(false);
    // PlayButtonController reads the step while this event is raised, before the line below stores
    // the new one. At LevelCompleted it would keep the button hidden.
    OnPlayButtonActivated.Raise();
    TutorialProgress::Set(world(), TutorialStep::SpeedBought);
    if (RequiredField::Check(*this, "playButton", playButton))
        MoveHand(playButton->transform().position() + Vec3(100, -50, 0), 0.5f);
}

void TutorialPanel::HandImageMergeMovement(platform::SceneObject* current, platform::SceneObject* next) {
    SetHint("Merge the rings ");
    // Seconds for each of the two legs; Update turns 0.6 into a cycle of 1.3 seconds.
    time = 0.6f;
    firstPos = platform::Ref<platform::SceneObject>(current);
    secondPos = platform::Ref<platform::SceneObject>(next);
    isMovement = true;
}

void TutorialPanel::HandImageSetPosMovement(platform::SceneObject* current) {
    SetHint("Place the ring ");
    time = 1.0f;
    firstPos = platform::Ref<platform::SceneObject>(current);
    secondPos = brush;
}

void TutorialPanel::Deactivate() { sceneObject().SetActive(false); }

// Takes the point one world unit below the object and converts it to screen coordinates with z set
// to 0. The result in out is valid only when the method returns true.
bool TutorialPanel::ScreenPointBelow(const platform::SceneObject& object, Vec3& out) {
    platform::Camera* camera = platform::Camera::main(world());
    if (!camera) {
        platform::Log::Error("TutorialPanel: no main camera to place the hand over \"" + object.name() + "\"");
        return false;
    }
    out = camera->WorldToScreenPoint(object.transform().position() - Vec3(0, 1, 0));
    out.z = 0;
    return true;
}

void TutorialPanel::StartMovement() {
    Vec3 from;
    if (!firstPos || !secondPos || !handImage) return;  // a target went away with its object
    if (!ScreenPointBelow(*firstPos, from)) return;
    // Copied because a new hint may change time before the first leg ends; both legs then still
    // take equally long.
    float leg = time;
    platform::Tweens::Move(handImage->transform(), from, leg)
        .SetEase(platform::Ease::Linear)
        .SetLink(*this)
        .OnComplete([this, leg] {
            Vec3 to;
            // Checked again because the hand or the target may have gone during the first leg. The
            // target's position is also read only now, so the hand heads for where it is at this
            // moment.
            if (handImage && secondPos && ScreenPointBelow(*secondPos, to))
                platform::Tweens::Move(handImage->transform(), to, leg).SetEase(platform::Ease::Linear);
        });
}

void TutorialPanel::Update() {
    // Runs before the test below because it may clear isMovement.
    MoveOnPastUnpayablePurchase();
    if (!isMovement) return;
    timeLeft -= world().time().deltaTime();
    if (timeLeft < 0) {
        // Two legs plus a rest of 0.1 seconds, so a cycle is over before the next begins: a time
        // of 1.0 gives 2.1 seconds.
        timeLeft = 2 * time + 0.1f;
        StartMovement();
    }
}
