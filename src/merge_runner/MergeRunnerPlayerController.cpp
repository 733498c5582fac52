/*
 * Runs the character from the moment the gameplay panel appears until a crash or the finish. The
 * panel's events switch a flag that gates Update; the first steered frame starts the follower, the
 * animation and the shooter, and pointer movement then shifts the character sideways. The parent's
 * follower does the forward travel, so steering changes only the local position. Trigger contacts
 * collect money, cash in gates or end the run. Once set, the stopped flag blocks steering,
 * shooting and further contacts.
 */
#include "merge_runner/MergeRunnerPlayerController.h"

#include <algorithm>
#include <cmath>

#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "framework/Tovik.h"
#include "merge_runner/RunnerMergeAreaController.h"
#include "merge_runner/Shooter.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/SplineFollower.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "runner/GateController.h"
#include "runner/MoneyCollectableController.h"
#include "runner/ObstacleController.h"
#include "ui/GamePlayPanel.h"

PR_REGISTER_COMPONENT(MergeRunnerPlayerController);

using platform::Vec2;
using platform::Vec3;

void MergeRunnerPlayerController::Fields(platform::FieldVisitor& f) {
    f("playerSpeed", playerSpeed);
    f("platformLimits", platformLimits);
    f("typeSkins", typeSkins);
    f("shooter", shooter);
}

void MergeRunnerPlayerController::Awake() {
    isGamePlayPanelActive = false;
    // The panel subscriptions last from Awake to OnDestroy, so the flag follows the panel even
    // while the component is disabled.
    GamePlayPanel::OnGamePlayPanelShown.Subscribe(this, &MergeRunnerPlayerController::SetGameplayPanelVariable);
    GamePlayPanel::OnGamePlayPanelHide.Subscribe(this, &MergeRunnerPlayerController::UnsetGameplayPanelVariable);
}

void MergeRunnerPlayerController::OnDestroy() {
    GamePlayPanel::OnGamePlayPanelShown.Unsubscribe(this, &MergeRunnerPlayerController::SetGameplayPanelVariable);
    GamePlayPanel::OnGamePlayPanelHide.Unsubscribe(this, &MergeRunnerPlayerController::UnsetGameplayPanelVariable);
}

void MergeRunnerPlayerController::Start() {
    anim = platform::Ref<platform::Animator>(sceneObject().GetComponentInChildren<platform::Animator>());
    isGameStarted = false;
    RunnerMergeGateController::ResetSkin.Subscribe(this, &MergeRunnerPlayerController::ResetCharacterSkin);
}

void MergeRunnerPlayerController::OnDisable() {
    RunnerMergeGateController::ResetSkin.Unsubscribe(this, &MergeRunnerPlayerController::ResetCharacterSkin);
}

void MergeRunnerPlayerController::Update() {
    if (isGamePlayPanelActive) Steer();
}

void MergeRunnerPlayerController::SetPlayerSpeed() {
    // Without a speed asset the follower gets speed 0 and the character stays in place.
    if (platform::SplineFollower* f = follower.Get()) f->followSpeed = playerSpeed ? playerSpeed->Value : 0;
}

void MergeRunnerPlayerController::Steer() {
    // One-time start, done on the first steered frame rather than in Start, so the character waits
    // for the panel.
    if (!isGameStarted) {
        isGameStarted = true;
        platform::Transform* parent = transform().parent();
        follower = platform::Ref<platform::SplineFollower>(
            parent ? parent->sceneObject().GetComponent<platform::SplineFollower>() : nullptr);
        if (!follower)
            platform::Log::Error("MergeRunnerPlayerController on \"" + sceneObject().name() +
                                 "\": its parent has no SplineFollower; the character does not run");
        SetPlayerSpeed();
        if (platform::Animator* a = anim.Get()) a->SetBool(kRunParameter, true);
        // A contact may have stopped the character before this first frame; the check keeps the
        // shooter from being switched on after that.
        if (Shooter* s = shooter.Get(); s && !stopped_) s->canShoot = true;
    }
    const platform::Input& input = world().input();
    const float x = input.pointerPosition().x;
    // The press frame only records where the drag begins. Moving here as well would measure from
    // the end of the previous drag and make the character jump.
    if (input.GetPointerDown()) {
        mouseStartPos = x;
    } else if (input.GetPointer()) {
        // A drag that carries a merge object moves the object, not the character.
        RunnerMergeAreaController* area = RunnerMergeAreaController::instance();
        if (!stopped_ && !(area && area->selectedObject)) {
            // The step is measured from the last frame, not from the press: a pointer going from
            // 300 to 350 adds 0.5 to x, and the clamp then holds the result within the limits.
            Vec3 p = transform().localPosition() + Vec3(1, 0, 0) * ((x - mouseStartPos) / 100.0f);
            if (platformLimits) p.x = std::clamp(p.x, platformLimits->MinValue, platformLimits->MaxValue);
            transform().SetLocalPosition(p);
        }
        // Updated even when no move was made, so distance covered while carrying an object is
        // dropped instead of being applied in one leap after it is released.
        mouseStartPos = x;
    }
}

void MergeRunnerPlayerController::ResetCharacterSkin(RunnerMergeGateController::ObjectTypes newType) {
    const size_t chosen = static_cast<size_t>(newType);
    // The cast to an unsigned index also turns a negative value into a huge one, so this single
    // test rejects both ends before the list is read.
    if (chosen >= typeSkins.size()) {
        platform::Log::Warning("MergeRunnerPlayerController on \"" + sceneObject().name() + "\": no look for object type " +
                               std::to_string(chosen + 1) + "; the character keeps its look");
        return;
    }
    // Every other look is switched off in the same pass, so one look at most stays visible. Empty
    // entries are skipped.
    for (size_t i = 0; i < typeSkins.size(); ++i)
        if (platform::SceneObject* skin = typeSkins[i].Get()) skin->SetActive(i == chosen);
    if (platform::SceneObject* skin = typeSkins[chosen].Get()) {
        // Ends a punch still running from a quick earlier change, so two tweens don't scale the
        // same transform at once.
        platform::Tweens::Kill(skin->transform(), true);
        platform::Tweens::PunchScale(skin->transform(), Vec3(0.25f), 0.4f, 6, 1);
    }
}

void MergeRunnerPlayerController::Swipe() {
    const platform::Input& input = world().input();
    if (input.GetPointerDown()) firstPressPos = input.pointerPosition();
    if (!input.GetPointerUp()) return;
    secondPressPos = input.pointerPosition();
    const Vec2 d = secondPressPos - firstPressPos;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A tap without movement has length 0; it yields a zero vector instead of a division by zero,
    // and the strict comparisons below then match no direction.
    currentSwipe = len > 0 ? d / len : Vec2(0);
    const Vec2 s = currentSwipe;
    // On a unit vector, a side part under 0.5 means within 30 degrees of the axis. A drag of (10,
    // 40) becomes about (0.24, 0.97) and counts as up; (30, 40) becomes (0.6, 0.8) and matches
    // nothing.
    if (s.y > 0 && s.x > -0.5f && s.x < 0.5f) platform::Log::Info("up swipe");
    if (s.y < 0 && s.x > -0.5f && s.x < 0.5f) platform::Log::Info("down swipe");
    if (s.x < 0 && s.y > -0.5f && s.y < 0.5f) platform::Log::Info("left swipe");
    if (s.x > 0 && s.y > -0.5f && s.y < 0.5f) platform::Log::Info("right swipe");
}

void MergeRunnerPlayerController::Stop() {
    stopped_ = true;
    if (platform::SplineFollower* f = follower.Get()) f->followSpeed = 0;
    if (platform::Animator* a = anim.Get()) a->SetBool(kRunParameter, false);
    if (Shooter* s = shooter.Get()) s->canShoot = false;
}

void MergeRunnerPlayerController::OnTriggerEnter(platform::Collider& other) {
    // The first ending is final: a character that has crashed can't also reach the finish, collect
    // money or crash again.
    if (stopped_) return;
    platform::SceneObject& o = other.sceneObject();
    if (o.CompareTag("Collectable"))
        if (auto* money = o.GetComponent<MoneyCollectableController>()) money->MoneyCollected();
    if (o.CompareTag("Obstacle")) {
        Stop();
        if (auto* obstacle = o.GetComponent<ObstacleController>()) obstacle->PlayerCrashed();
        TovikSDK::Tovik::VibrateHard(world());
        if (GameController* gc = GameController::instance()) gc->GameOver();
        return;
    }
    // A gate the shots raised pays its amount as the character runs through it.
    if (o.CompareTag("Gate"))
        if (auto* gate = o.GetComponent<GateController>(); gate && !gate->IsDeactivated()) {
            // Read before the gate is deactivated, so the payout rests on the amount the gate held
            // at contact.
            const float amount = gate->GetBuffAmount();
            gate->DeactivateGate(true);
            // A gate at zero or below is still used up by the contact, but pays nothing and takes
            // nothing away.
            if (amount > 0)
                if (GameController* gc = GameController::instance()) gc->Collect(o, amount, true, false);
        }
    // The track's finish: the level is won.
    if (o.CompareTag("LevelEnd")) {
        // Stopping comes before the win is reported, so the character is already at rest when the
        // game controller reacts.
        Stop();
        if (GameController* gc = GameController::instance()) gc->LevelCompleted();
    }
}
