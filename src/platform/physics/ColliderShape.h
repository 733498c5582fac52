#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace platform {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// What a collider looks like in its own object's space, before the object's scale, rotation and position.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};      // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule: full length along its axis, caps included
    int axis = 1;         // capsule: 0 x, 1 y, 2 z

    bool operator==(const ColliderShape&) const = default;
};

}  // namespace platform
