#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldShape.h"

namespace platform {

Collider::~Collider() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::Fields(FieldVisitor& f) {
    f("isTrigger", isTrigger_);
    f("center", center_);
}

void Collider::OnEnable() { PhysicsWorld::Of(world()).Register(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
    if (center_ == center) return;
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (physics_) physics_->ShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return physics_ ? physics_->AttachedBody(*this) : nullptr; }

Aabb Collider::bounds() const { return phys::WorldShape::From(LocalShape(), transform()).Bounds(); }

Vec3 Collider::ClosestPoint(const Vec3& position) const {
    return phys::WorldShape::From(LocalShape(), transform()).ClosestPoint(position);
}

bool Collider::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance) const {
    const float len = glm::length(direction);
    if (!(len > 0) || std::isnan(maxDistance) || maxDistance < 0) return false;
    const Vec3 dir = direction / len;
    float t;
    Vec3 n;
    if (!phys::WorldShape::From(LocalShape(), transform()).Raycast(origin, dir, maxDistance, t, n)) return false;
    hit = RaycastHit{const_cast<Collider*>(this), origin + dir * t, n, t};
    return true;
}

}  // namespace platform
