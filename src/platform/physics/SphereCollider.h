#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A sphere around `center`; its radius grows with the largest axis of the object's scale.
class SphereCollider final : public Collider {
    PR_COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    ColliderShape LocalShape() const override;
    void Fields(FieldVisitor& f) override;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
