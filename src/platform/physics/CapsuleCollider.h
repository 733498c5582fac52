#pragma once
#include "platform/physics/Collider.h"

namespace platform {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

// A capsule around `center` along one local axis; `height` is its full length, caps included (a height below
// twice the radius gives a sphere). The radius grows with the larger of the two other axes of the object's scale.
class CapsuleCollider final : public Collider {
    PR_COMPONENT(CapsuleCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    CapsuleDirection direction() const { return direction_; }
    void SetDirection(CapsuleDirection direction);

    ColliderShape LocalShape() const override;
    void Fields(FieldVisitor& f) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace platform

PR_ENUM_NAMES(platform::CapsuleDirection, {"X", 0}, {"Y", 1}, {"Z", 2});
