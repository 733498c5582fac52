/*
 * Each Update with canShoot set clamps the stats, then either launches a projectile or adds the
 * frame's time to shootTimer. Start has to find the pool on the same object first, since Shoot
 * returns at once without one. Shoot hands start, end, speed and damage to the projectile, which
 * then flies by itself and announces when it is done.
 */
#include "merge_runner/Shooter.h"

#include <algorithm>
#include <cmath>

#include "framework/DataAssets.h"
#include "merge_runner/ThrowablePoolManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StableMath.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

PR_REGISTER_COMPONENT(Shooter);

namespace {
// Null limits leave the value alone. The upper bound is raised to MinValue when it lies below it,
// because std::clamp is undefined for crossed bounds: limits of 5 and 3 give 5.
void Clamp(float& v, const ClampVariable* limits) {
    if (limits) v = std::clamp(v, limits->MinValue, std::max(limits->MinValue, limits->MaxValue));
}
}  // namespace

void Shooter::Fields(platform::FieldVisitor& f) {
    f("fireRate", fireRate);
    f("range", range);
    f("power", power);
    f("throwableSpeed", throwableSpeed);
    f("fireRateLimits", fireRateLimits);
    f("rangeLimits", rangeLimits);
    f("powerLimits", powerLimits);
    f("canShoot", canShoot);
}

void Shooter::Start() {
    auto* manager = sceneObject().GetComponent<ThrowablePoolManager>();
    throwablePool = manager ? manager->ThrowablePool.get() : nullptr;
    if (!throwablePool)
        platform::Log::Error("Shooter on \"" + sceneObject().name() +
                             "\": no ThrowablePoolManager on the same object; it never shoots");
}

void Shooter::Update() { ShootWithTimer(); }

void Shooter::ShootWithTimer() {
    if (!canShoot) return;
    SetVariablesWithLimits();
    // At fireRate 10 the wait is 1 / 1.1^10, about 0.39 s. At most one shot leaves per frame.
    if (shootTimer >= 1.0f / platform::stable::Pow(1.1f, fireRate)) {
        Shoot();
        shootTimer = 0;
    } else {
        shootTimer += world().time().deltaTime();
    }
}

void Shooter::SetVariablesWithLimits() {
    Clamp(power, powerLimits);
    Clamp(range, rangeLimits);
    Clamp(fireRate, fireRateLimits);
}

void Shooter::Shoot() {
    if (!throwablePool) return;
    Throwable* t = throwablePool->Get();
    if (!t) return;
    SetVariablesWithLimits();
    const platform::Vec3 start = transform().position();
    t->MoveTowards(start, start + transform().forward() * range, throwableSpeed, power);
}
