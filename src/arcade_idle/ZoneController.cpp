/*
 * Runs the fill and the work of a zone as one chain: contact starts a tween that lowers arc_ to 0,
 * and its completion starts BehaviourCoroutine. At most one of gateTween and gateCoroutine is
 * meant to be live, and StopWork ends whichever it is, both on leaving and before a new fill.
 */
#include "arcade_idle/ZoneController.h"

#include "arcade_idle/ArcadeIdleGameController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"

namespace {
constexpr const char* kArc = "_Arc1";
}

void ZoneController::Fields(platform::FieldVisitor& f) { f("zoneSpriteRenderer", zoneSpriteRenderer); }

std::string ZoneController::Who() const { return std::string(ClassName()) + " on \"" + sceneObject().name() + "\""; }

void ZoneController::Start() {
    // A contact that came before Start has already begun a fill, which a reset here would disturb.
    if (!isZoneEnabled) SetRing(kRingRest);
}

platform::Material* ZoneController::RingMaterial() {
    platform::SpriteRenderer* sprite = zoneSpriteRenderer.Get();
    platform::Material* m = sprite && sprite->sharedMaterial() ? sprite->material() : nullptr;
    // SetRing comes here on every tween step, so the flag keeps a missing ring from flooding the
    // log.
    if (!m && !ringReported_) {
        ringReported_ = true;
        platform::Log::Error(Who() + (sprite ? ": its ring sprite has no material" : ": zoneSpriteRenderer is not set") +
                             "; the zone works without showing its ring");
    }
    return m;
}

void ZoneController::SetRing(float arc) {
    // Stored before the material is looked up, so the fill keeps its progress without a visible
    // ring.
    arc_ = arc;
    if (platform::Material* m = RingMaterial()) m->SetFloat(kArc, arc);
}

float ZoneController::ringArc() const { return arc_; }

void ZoneController::StopWork() {
    if (gateTween.IsActive()) gateTween.Kill();
    gateTween = {};
    if (gateCoroutine.valid()) StopRoutine(gateCoroutine);
    gateCoroutine = {};
}

void ZoneController::TriggerEnterWithPlayer(platform::Component& player) {
    StopWork();  // a second contact restarts the fill instead of running two
    detectedPlayer = platform::Ref<platform::SceneObject>(&player.sceneObject());
    isZoneEnabled = true;
    const ArcadeIdleGameController* game = ArcadeIdleGameController::instance();
    const float speed = game ? game->zoneFillSpeed : 0;
    if (!game) platform::Log::Error(Who() + ": no ArcadeIdleGameController; the ring fills at once");
    const float from = arc_;
    // The speed is in arc units per second: from 360 at speed 180 the fill takes 2 seconds. A
    // repeated contact at arc 90 goes on from there and needs 0.5.
    const float duration = speed > 0 ? from / speed : 0;
    // Held as a Ref because the player may be destroyed before the ring is full.
    platform::Ref<platform::Component> who(&player);
    gateTween = platform::Tweens::Float(*this, from, 0.0f, duration,
                                        [this](float c) { SetRing(c > 0 ? c : 0.0f); })
                    .SetEase(platform::Ease::Linear)
                    .OnComplete([this, who] {
                        gateTween = {};
                        SetRing(0);
                        if (isZoneEnabled) gateCoroutine = StartRoutine(BehaviourCoroutine(who));
                    });
}

void ZoneController::TriggerExitWithPlayer() {
    detectedPlayer = {};
    isZoneEnabled = false;
    StopWork();
    SetRing(kRingRest);
}
