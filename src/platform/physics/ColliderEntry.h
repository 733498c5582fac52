#pragma once
// What the physics world keeps per registered collider (internal).
#include <cstdint>

#include "platform/physics/Aabb.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/WorldShape.h"

struct btDbvtNode;

namespace platform {
class Collider;
class SceneObject;
class Transform;
}  // namespace platform

namespace platform::phys {

struct ColliderEntry {
    Collider* collider = nullptr;  // nullptr: free slot
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    uint64_t reg = 0;    // registration id, new on every enable
    uint64_t order = 0;  // first-registration order, for deterministic deliveries
    btDbvtNode* leaf = nullptr;  // in the trigger tree or the solid tree
    ColliderShape local;
    WorldShape shape;
    Aabb aabb;
    int body = -1;         // attached rigid body, or -1
    // The world's structure epoch when `body` was last worked out: while it stands, a move cannot have changed it.
    uint64_t bodyStructure = ~0ull;
    int nextOnTransform = -1;  // the next collider of the same transform, or -1
    bool trigger = false;
    bool valid = true;     // false while its bounds are non-finite or beyond the world's limit
};

}  // namespace platform::phys
