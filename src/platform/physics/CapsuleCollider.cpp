/*
 * Supplies the capsule part of a collider: each setter stores a changed value and reports it
 * through the base class, and LocalShape packs the values into the shape that physics reads.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Registry.h"

namespace platform {

PR_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height_ == height) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    if (direction_ == direction) return;
    direction_ = direction;
    ShapeChanged();
}

ColliderShape CapsuleCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center();
    s.radius = radius_;
    s.height = height_;
    // The enum's values double as axis indices, so Z becomes 2; renumbering them would turn the
    // capsule.
    s.axis = static_cast<int>(direction_);
    return s;
}

void CapsuleCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("radius", radius_);
    f("height", height_);
    f("direction", direction_);
}

}  // namespace platform
