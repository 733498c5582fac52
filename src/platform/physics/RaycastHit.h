#pragma once
#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

// Result of a ray cast; read it at once (the collider pointer is not a handle).
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace platform
