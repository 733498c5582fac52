/*
 * Records where an object has been and turns the record into a ribbon that faces the camera.
 * LateUpdate drops expired points, then moves the head or adds a new one. BuildDynamic emits two
 * vertices per point and two triangles per gap, measuring ages against the now_ that LateUpdate
 * stored.
 */
#include "platform/render/Trail.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/CameraState.h"
#include "platform/render/DynamicGeometry.h"

namespace platform {

PR_REGISTER_COMPONENT(Trail);

void Trail::Fields(FieldVisitor& f) {
    f("time", time);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
    f("minVertexDistance", minVertexDistance);
    f("emitting", emitting);
    RenderComponent::Fields(f);
}

void Trail::OnEnable() {
    RenderComponent::OnEnable();
    // Without this, a trail switched on again could stretch a ribbon from its old place to the new
    // one.
    points_.clear();
}

void Trail::LateUpdate() {
    now_ = world().time().time();
    double cutoff = now_ - std::max(0.0f, time);
    // Points are in time order, so everything before the first live one has expired. This runs
    // even when not emitting, so a stopped trail still shrinks away.
    auto firstLive = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return p.time >= cutoff; });
    points_.erase(points_.begin(), firstLive);
    if (!emitting) return;
    Vec3 p = transform().position();
    // The head follows the object; a new point is kept once the head has moved far enough from the last kept one.
    if (points_.size() >= 2) {
        // Measures from the point before the head. With a distance of 0.1, an object 0.06 away
        // drags the head along; at 0.12 a new head is added and the old one stays where it was.
        const Point& kept = points_[points_.size() - 2];
        if (glm::distance(kept.position, p) < minVertexDistance) {
            points_.back() = {p, now_};
            return;
        }
    }
    if (!points_.empty() && glm::distance(points_.back().position, p) < 1e-6f) {
        // An object at rest refreshes its head instead of stacking points on one spot.
        points_.back().time = now_;
        return;
    }
    points_.push_back({p, now_});
}

void Trail::BuildDynamic(DynamicGeometry& out, const CameraState& cam) const {
    size_t n = points_.size();
    if (n < 2 || time <= 0) return;
    uint32_t base = static_cast<uint32_t>(out.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        const Point& p = points_[i];
        // Uses the neighbours on both sides for a smooth bend; at either end the point stands in
        // for its missing neighbour.
        Vec3 along = points_[std::min(i + 1, n - 1)].position - points_[i > 0 ? i - 1 : 0].position;
        Vec3 toCam = cam.position - p.position;
        Vec3 side = glm::cross(along, toCam);
        float len = glm::length(side);
        // The cross product vanishes when the ribbon runs straight at the camera, and dividing by
        // its length would then give NaN.
        side = len > 1e-8f ? side / len : cam.right;
        // 0 at the head, 1 at the tail end of its life.
        float age = std::clamp(static_cast<float>((now_ - p.time) / time), 0.0f, 1.0f);
        float w = startWidth + (endWidth - startWidth) * age;
        Color c = Color::Lerp(startColor, endColor, age);
        out.vertices.push_back({p.position - side * (w * 0.5f), {0.5f, 0.5f}, c});
        out.vertices.push_back({p.position + side * (w * 0.5f), {0.5f, 0.5f}, c});
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        uint32_t a = base + i * 2;
        // With base 10 the first gap gives triangles 10, 11, 13 and 10, 13, 12.
        out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

Bounds Trail::worldBounds() const {
    Bounds b;
    for (const Point& p : points_) b.Encapsulate(p.position);
    if (b.empty()) b.Encapsulate(transform().position());
    Vec3 pad(std::max(startWidth, endWidth));
    b.min -= pad;
    b.max += pad;
    return b;
}

}  // namespace platform
