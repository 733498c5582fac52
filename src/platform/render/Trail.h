#pragma once
// A ribbon left behind a moving object: points older than `time` seconds fall off; width and colour run from the
// head (start) to the tail (end). Switching it off hides it and drops its points.
#include <vector>

#include "platform/render/RenderComponent.h"

namespace platform {

class Trail : public RenderComponent {
    PR_COMPONENT(Trail)
public:
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void LateUpdate() override;
    RenderKind renderKind() const override { return RenderKind::Trail; }
    void BuildDynamic(DynamicGeometry& out, const CameraState& camera) const override;
    Bounds worldBounds() const override;

    float time = 0.5f;
    float startWidth = 0.3f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec3 GetPosition(int i) const { return i >= 0 && i < positionCount() ? points_[i].position : Vec3(0); }

private:
    struct Point {
        Vec3 position;
        double time;
    };
    std::vector<Point> points_;  // oldest first; the last is the head
    double now_ = 0;
};

}  // namespace platform
