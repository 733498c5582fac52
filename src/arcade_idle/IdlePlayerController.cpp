/*
 * Walks the idle player and keeps its carried stack, its animator flags and the full-stack label
 * in step. The gameplay panel's shown and hidden events supply and drop the joystick, and the
 * physics step then either moves the player or holds it still. Trigger contacts are passed on to
 * the zone touched. Items come in through GetResource and go out through RequestResource; both run
 * AdjustPositionsOfResources after a change, which restacks the items and, through
 * CheckMaxResources, switches the label.
 */
#include "arcade_idle/IdlePlayerController.h"

#include <cmath>

#include "arcade_idle/ArcadeIdleGameController.h"
#include "arcade_idle/ArcadeIdleResources.h"
#include "arcade_idle/GenerateZoneController.h"
#include "arcade_idle/ZoneController.h"
#include "framework/AudioEvent.h"
#include "framework/DataAssets.h"
#include "framework/Tovik.h"
#include "platform/audio/AudioSource.h"
#include "platform/canvas/Joystick.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"

PR_REGISTER_COMPONENT(IdlePlayerController);

using platform::Vec3;

namespace {
// The animator's parameters.
constexpr const char* kRun = "Run";
constexpr const char* kHold = "Hold";

// Without a game controller this gives 0, so the item tweens get no duration but the stack still
// works.
float CollectTime() {
    const ArcadeIdleGameController* game = ArcadeIdleGameController::instance();
    return game ? game->resourceCollectTime : 0;
}

// Takes a pointer to one of the controller's AudioEvent members, so the null checks sit in one
// place: a missing controller or an unset event plays nothing.
void PlaySound(AudioEvent* (ArcadeIdleGameController::*which), platform::Component& caller) {
    ArcadeIdleGameController* game = ArcadeIdleGameController::instance();
    if (game && game->*which) (game->*which)->Play(game->audioSource.Get(), &caller);
}

// Null means there is no zone to tell. Colliders with another tag pass silently, while one tagged
// Zone without a controller is logged as a setup error.
ZoneController* ZoneOf(platform::Collider& other) {
    if (!other.sceneObject().CompareTag("Zone")) return nullptr;
    ZoneController* zone = other.GetComponent<ZoneController>();
    if (!zone) platform::Log::Error("IdlePlayerController: \"" + other.sceneObject().name() +
                                    "\" is tagged Zone but has no zone controller");
    return zone;
}
}  // namespace

void IdlePlayerController::Fields(platform::FieldVisitor& f) {
    f("playerSpeed", playerSpeed);
    f("collectedResourceTarget", collectedResourceTarget);
    f("maxResourceCapacity", maxResourceCapacity);
    f("maxText", maxText);
}

void IdlePlayerController::Awake() {
    GamePlayPanel::OnGamePlayPanelShown.Subscribe(this, &IdlePlayerController::SetGameplayPanelVariable);
    GamePlayPanel::OnGamePlayPanelHide.Subscribe(this, &IdlePlayerController::UnsetGameplayPanelVariable);
}

// The panel events are static and can outlive this component, so the subscriptions made in Awake
// are undone here; otherwise a later show or hide would reach a destroyed player.
void IdlePlayerController::OnDestroy() {
    GamePlayPanel::OnGamePlayPanelShown.Unsubscribe(this, &IdlePlayerController::SetGameplayPanelVariable);
    GamePlayPanel::OnGamePlayPanelHide.Unsubscribe(this, &IdlePlayerController::UnsetGameplayPanelVariable);
}

void IdlePlayerController::Start() {
    // This alone does not let the player walk: FixedUpdate also needs the joystick, which
    // SetGameplayPanelVariable fetches.
    canPlayerMove = true;
    rb = platform::Ref<platform::Rigidbody>(GetComponent<platform::Rigidbody>());
    anim = platform::Ref<platform::Animator>(GetComponent<platform::Animator>());
    const std::string who = "IdlePlayerController on \"" + sceneObject().name() + "\": ";
    if (rb) rb->SetConstraints(kConstraints);
    else platform::Log::Error(who + "no Rigidbody; the player cannot walk");
    if (!playerSpeed) platform::Log::Error(who + "playerSpeed is not set; the player stands still");
    if (!collectedResourceTarget) platform::Log::Error(who + "collectedResourceTarget is not set; items ride on the player");
    // The negated test also catches NaN, which a plain less-than test would let through.
    if (!(maxResourceCapacity >= 1))
        platform::Log::Error(who + "maxResourceCapacity is below 1; the player can carry nothing");
    collectedResources.clear();
    if (maxText) maxText->SetActive(false);
}

void IdlePlayerController::SetGameplayPanelVariable() {
    OnIdlePlayerActive.Raise();
    canPlayerMove = true;
    GamePlayPanel* panel = PanelManager::GetPanel<GamePlayPanel>();
    joystick = panel ? panel->idleJoystick : platform::Ref<platform::Joystick>();
}

void IdlePlayerController::UnsetGameplayPanelVariable() {
    joystick = {};
    canPlayerMove = false;
}

// The animations follow the move because they read the velocity it has just written. PlaceMaxText
// runs after either branch, so the label stays with the player even while the controls are off.
void IdlePlayerController::FixedUpdate() {
    if (canPlayerMove && joystick) {
        MovePlayer();
        HandlePlayerAnimations();
        SetMaxTextPos();
    } else {
        ResetPlayer();
    }
    PlaceMaxText();
}

// Stick tilt scales the speed, since the direction is not normalized for the velocity: a stick at
// (0.6, 0.8) with playerSpeed 5 gives (3, 0, 4). An unset playerSpeed counts as 0, so the player
// can still turn but not walk.
void IdlePlayerController::MovePlayer() {
    if (!rb) return;
    const platform::Joystick& stick = *joystick;
    const Vec3 direction = Vec3(0, 0, 1) * stick.vertical() + Vec3(1, 0, 0) * stick.horizontal();
    const float speed = playerSpeed ? playerSpeed->Value : 0;
    rb->SetVelocity(direction * speed);
    // The squared length is compared, so tilts up to 0.001 keep the last facing; normalizing a
    // zero vector would give a rotation of NaNs.
    if (glm::dot(direction, direction) > 1e-6f)
        transform().SetLocalRotation(platform::math::LookRotation(glm::normalize(direction), Vec3(0, 1, 0)));
    // Letting go stops at once, even before the joystick has let its handle go.
    if (world().input().GetPointerUp()) rb->SetVelocity(Vec3(0));
}

void IdlePlayerController::HandlePlayerAnimations() {
    if (!anim || !rb) return;
    const Vec3 v = rb->velocity();
    anim->SetBool(kRun, std::fabs(v.x) > 0.01f || std::fabs(v.z) > 0.01f);
    anim->SetBool(kHold, !collectedResources.empty());
}

// Acts only while the body still moves, so Run is cleared in the step that stops it and later
// steps write nothing. Hold is left alone, because the stack is still carried.
void IdlePlayerController::ResetPlayer() {
    if (!rb) return;
    if (rb->velocity() != Vec3(0)) {
        rb->SetVelocity(Vec3(0));
        if (anim) anim->SetBool(kRun, false);
    }
}

// With a capacity of 5, four items leave room and five do not. GetResource does not check this
// itself, so callers ask here first.
bool IdlePlayerController::isAvailableForResource() const {
    return maxResourceCapacity > static_cast<float>(collectedResources.size());
}

bool IdlePlayerController::full() const {
    return static_cast<float>(collectedResources.size()) == maxResourceCapacity;
}

// Puts the item at the front of the list, which is the bottom of the stack, and lets it glide to
// the carry point while the older items move up by its height.
void IdlePlayerController::GetResource(platform::SceneObject& resource, ArcadeIdleResources* resourcesData) {
    collectedResources.insert(collectedResources.begin(), {platform::Ref<platform::SceneObject>(&resource), resourcesData});
    platform::Transform* carry = collectedResourceTarget ? collectedResourceTarget.Get() : &transform();
    resource.transform().SetParent(carry, true);
    const float t = CollectTime();
    platform::Tweens::LocalRotate(resource.transform(), Vec3(0), t).SetEase(platform::Ease::Linear);
    // The player may be gone before the glide ends, so the callback holds a Ref and checks it. The
    // glide aims at the carry point's world position at the time of the call; restacking on
    // completion brings the item to its local place even if the player has walked on.
    platform::Ref<IdlePlayerController> self(this);
    platform::Tweens::Move(resource.transform(), carry->position(), t)
        .SetEase(platform::Ease::Linear)
        .OnComplete([self] {
            if (IdlePlayerController* p = self.Get()) p->AdjustPositionsOfResources();
        });
    AdjustPositionsOfResources();
    PlaySound(&ArcadeIdleGameController::collectAudio, *this);
    TovikSDK::Tovik::VibrateSoft(world());  // each item taken answers in the hand as well as by ear
}

// Hands over at most one item per call, the newest one the zone still needs. With wood at index 0
// and stone at index 1, and only stone needed, index 0 is passed over and the stone goes. If
// nothing matches, the stack is unchanged.
void IdlePlayerController::RequestResource(GenerateZoneController& creationZone) {
    for (size_t i = 0; i < collectedResources.size(); ++i) {
        for (const auto& entry : creationZone.neededResources) {
            if (entry.resource != collectedResources[i].second || entry.need <= 0) continue;
            // Copied before the erase, which destroys the list's own entry; the item has then left
            // the stack by the time the zone receives it. The return below also ends both loops
            // before they go on over changed lists.
            Carried pair = collectedResources[i];
            collectedResources.erase(collectedResources.begin() + static_cast<std::ptrdiff_t>(i));
            creationZone.PlaceNewItem(pair);
            AdjustPositionsOfResources();
            PlaySound(&ArcadeIdleGameController::dropAudio, *this);
            TovikSDK::Tovik::VibrateSoft(world());
            return;
        }
    }
}

// Heights add up from the newest item: with heights 0.2, 0.3 and 0.2 the items go to y 0, 0.2 and
// 0.5. An entry whose object is gone gets no tween but still takes up its height.
void IdlePlayerController::AdjustPositionsOfResources() {
    Vec3 p(0);
    const float t = CollectTime();
    for (const auto& [ref, kind] : collectedResources) {
        if (ref) platform::Tweens::LocalMove(ref->transform(), p, t).SetEase(platform::Ease::Linear);
        p.y += kind ? kind->resourceHeight : 0;
    }
    CheckMaxResources();
}

void IdlePlayerController::CheckMaxResources() {
    if (!maxText) return;
    if (full()) {
        if (!maxText->activeSelf()) maxText->SetActive(true);
        SetMaxTextPos();
    } else if (maxText->activeSelf()) {
        maxText->SetActive(false);
    }
}

void IdlePlayerController::SetMaxTextPos() {
    if (full() && maxText && maxText->activeSelf()) PlaceMaxText();
}

// The offset is added in world axes and the rotation is fixed, so the label does not swing round
// as the player turns: a player at (3, 0, 4) has it at (3, 2.5, 2).
void IdlePlayerController::PlaceMaxText() {
    if (maxText)
        maxText->transform().SetPositionAndRotation(transform().position() + kMaxTextOffset, platform::Quat(1, 0, 0, 0));
}

void IdlePlayerController::OnTriggerEnter(platform::Collider& other) {
    if (ZoneController* zone = ZoneOf(other)) zone->TriggerEnterWithPlayer(*this);
}

void IdlePlayerController::OnTriggerExit(platform::Collider& other) {
    if (ZoneController* zone = ZoneOf(other)) zone->TriggerExitWithPlayer();
}
