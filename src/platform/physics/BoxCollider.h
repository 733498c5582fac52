#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A box of `size` around `center`, in the object's space.
class BoxCollider final : public Collider {
    PR_COMPONENT(BoxCollider)
public:
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);

    ColliderShape LocalShape() const override;
    void Fields(FieldVisitor& f) override;

private:
    Vec3 size_{1.0f};
};

}  // namespace platform
