/*
 * Supplies the box part of a collider: the setter reports only real size changes to the base
 * class, and LocalShape packs the stored size for physics.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Registry.h"

namespace platform {

PR_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::SetSize(const Vec3& size) {
    if (size_ == size) return;
    size_ = size;
    ShapeChanged();
}

ColliderShape BoxCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.center = center();
    s.size = size_;
    return s;
}

void BoxCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("size", size_);
}

}  // namespace platform
