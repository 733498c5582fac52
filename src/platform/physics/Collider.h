#pragma once
#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/physics/Aabb.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;

// Base of the box, sphere and capsule colliders. A collider takes part in physics while it is enabled and its
// object is active: it follows its object's world transform (scale included), is hit by ray casts, makes trigger
// contacts when it or the other collider is a trigger, and is part of the nearest rigid body above it (its own
// object or an ancestor), if any. Switching it off ends its contacts without an exit call.
// Shape changes made through the setters apply at once; fields written directly (content loading) are read when
// the collider is enabled or its transform next changes.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);

    // The rigid body this collider is part of while it takes part in physics; nullptr otherwise.
    Rigidbody* attachedRigidbody() const;
    // World-space bounding box of the collider where its transform is now.
    Aabb bounds() const;
    // Closest point on the collider to a world position; the position itself when it is inside.
    Vec3 ClosestPoint(const Vec3& position) const;
    // Casts a ray against this collider alone (enabled or not); same rules as PhysicsWorld::Raycast.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const;

    // The shape in the object's own space; each collider kind fills in its part.
    virtual ColliderShape LocalShape() const = 0;

    void Fields(FieldVisitor& f) override;
    // Centre, size, radius and height beyond the world's limit are refused.
    void CheckFields(std::vector<FieldProblem>& problems) const override;
    void OnEnable() final;
    void OnDisable() final;

protected:
    // Subclasses call this when a setter changed the shape, so that queries see it at once.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    Vec3 center_{0.0f};
    // Set while registered with the physics world.
    PhysicsWorld* physics_ = nullptr;
    int slot_ = -1;
    // Order of first registration in its world; sorts trigger deliveries.
    uint64_t order_ = 0;
};

}  // namespace platform
