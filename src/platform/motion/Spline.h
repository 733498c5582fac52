#pragma once
// A Catmull-Rom curve through control points given in the spline object's local space, open or closed. It is
// measured by arc length, so a percent is a share of the length in world units: percent 0.5 is half-way along.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Spline : public Component {
    PR_COMPONENT(Spline)
public:
    void Fields(FieldVisitor& f) override;

    const std::vector<Vec3>& points() const { return points_; }
    void SetPoints(std::vector<Vec3> points, bool closed);
    bool closed() const { return closed_; }
    void SetClosed(bool closed);

    // World-space length; 0 for fewer than two points.
    float Length() const;
    // World position and unit tangent (direction of increasing percent) at a percent. A closed spline wraps
    // percents outside 0..1; an open one clamps them.
    Vec3 EvaluatePosition(float percent) const;
    Vec3 EvaluateTangent(float percent) const;
    // Both at once (what a follower places by every frame), finding the place on the curve once.
    void Evaluate(float percent, Vec3& position, Vec3& tangent) const;
    // The same, starting the search at `hint` (a sample index this call updates; any value is safe): a follower
    // keeps one, as it finds itself near where it was the frame before.
    void Evaluate(float percent, Vec3& position, Vec3& tangent, size_t& hint) const;
    // Percent of the point of the spline nearest to a world point.
    float Project(const Vec3& worldPoint) const;
    // Percent reached after moving `distance` world units from `percent` (negative goes back); wraps on a closed
    // spline, clamps on an open one.
    float Travel(float percent, float distance) const;

private:
    static constexpr int kSamplesPerSegment = 32;

    // The four control points a segment is drawn from.
    struct Span {
        Vec3 p0, p1, p2, p3;
    };

    int SegmentCount() const;
    Vec3 LocalPoint(int segment, float u) const;     // on the curve
    Vec3 ControlPoint(int index) const;              // with end points mirrored on open splines
    Span SpanOf(int segment) const;
    static Vec3 PointOn(const Span& span, float u);
    static Vec3 DerivativeOn(const Span& span, float u);
    void Locate(float percent, int& segment, float& u) const;
    void Locate(float percent, int& segment, float& u, size_t& hint) const;
    Vec3 TangentAt(int segment, float u) const;  // world space, unit length
    static Vec3 TangentOf(const Transform& t, const Span& span, float u);
    float NormalisePercent(float percent) const;
    void EnsureTable() const;

    std::vector<Vec3> points_;
    bool closed_ = false;

    // Arc-length table in world units: cumulative length at every sample, kSamplesPerSegment per segment.
    mutable std::vector<float> cumulative_;
    mutable bool dirty_ = true;
    mutable uint32_t stamp_ = 0;  // transform change stamp the table was built at
};

}  // namespace platform
