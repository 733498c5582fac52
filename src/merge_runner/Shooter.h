#pragma once
// Fires projectiles from the pool on its own object along its forward direction, at a rate that grows with
// `fireRate` (1 s between shots at 0, 1 / 1.1^fireRate in general), while `canShoot` is set.
#include "platform/core/Component.h"

class ClampVariable;
class Throwable;
namespace platform {
template <class T>
class ObjectPool;
}

class Shooter : public platform::Component {
    PR_COMPONENT(Shooter)

public:
    float fireRate = 0;
    float range = 10;
    float power = 1;
    float throwableSpeed = 20;
    ClampVariable* fireRateLimits = nullptr;
    ClampVariable* rangeLimits = nullptr;
    ClampVariable* powerLimits = nullptr;
    platform::ObjectPool<Throwable>* throwablePool = nullptr;
    float shootTimer = 0;
    bool canShoot = false;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    void ShootWithTimer();
    void Shoot();
    void SetVariablesWithLimits();
};
