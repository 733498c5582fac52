/*
 * Flies a pooled projectile with a tween and sends both ways a flight can end, arrival and
 * contact, through Completed. That raises a static event, on which the owning pool manager takes
 * the projectile back and sets InPool.
 */
#include "merge_runner/Throwable.h"

#include "merge_runner/StackableController.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "runner/GateController.h"

PR_REGISTER_COMPONENT(Throwable);

namespace Tweens = platform::Tweens;

void Throwable::MoveTowards(const platform::Vec3& startPos, const platform::Vec3& endPos, float speed, float damage_,
                            platform::Ease easeType, bool shouldKillTweens) {
    if (shouldKillTweens) Tweens::Kill(transform());
    damage = damage_;
    transform().SetPosition(startPos);
    // The third argument is read as units per second, not as a duration: 10 units at speed 20 take
    // 0.5 s.
    Tweens::Move(transform(), endPos, speed).SetSpeedBased().SetEase(easeType).OnComplete([this] { Completed(); });
}

void Throwable::Completed() { OnMovementCompleted.Raise(this, throwablePool); }

void Throwable::OnTriggerEnter(platform::Collider& other) {
    // Contacts of the same physics step as the one that ended the flight reach a projectile already back in its pool.
    if (InPool) return;
    platform::SceneObject& o = other.sceneObject();
    if (o.CompareTag("Obstacle")) {
        Completed();
        return;
    }
    if (o.CompareTag("Gate")) {
        // The flight ends before the gate reacts, so the projectile is already released when the
        // gate's code runs.
        Completed();
        if (auto* gate = o.GetComponent<GateController>()) gate->BuffGateAmount(1);
        return;
    }
    if (o.CompareTag("Stackable")) {
        Completed();
        if (auto* target = o.GetComponent<StackableController>()) target->Stack(1);
    }
}
