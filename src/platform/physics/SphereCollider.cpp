/*
 * Describes a sphere collider in its object's own space, with the radius unscaled. Changing the
 * radius calls ShapeChanged; setting an equal one returns before that.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Registry.h"

namespace platform {

PR_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center();
    s.radius = radius_;
    return s;
}

void SphereCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("radius", radius_);
}

}  // namespace platform
