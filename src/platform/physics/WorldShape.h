#pragma once
// World-space geometry of one collider and the exact tests the physics world runs on it (internal).
#include "platform/physics/Aabb.h"
#include "platform/physics/ColliderShape.h"

namespace platform {
class Transform;
}

namespace platform::phys {

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    int axis = 1;             // capsule: local axis index
    Vec3 center{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 halfExtents{0.5f};   // box
    float radius = 0.5f;      // sphere, capsule
    float halfSegment = 0.0f; // capsule: half the distance between the cap centres

    // Scale: a box scales per axis; a sphere by the largest axis; a capsule's length by its axis and its radius by
    // the larger other axis. Negative sizes and scales count by their magnitude.
    static WorldShape From(const ColliderShape& local, const Transform& t);

    Aabb Bounds() const;
    bool ContainsStrictly(const Vec3& p) const;
    Vec3 ClosestPoint(const Vec3& p) const;
    // `dir` is unit length. False when the ray misses, or starts strictly inside the shape.
    bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, float& distance, Vec3& normal) const;
    // Overlap, touching included.
    static bool Overlap(const WorldShape& a, const WorldShape& b);

    Vec3 SegmentStart() const { return center - axes[axis] * halfSegment; }
    Vec3 SegmentEnd() const { return center + axes[axis] * halfSegment; }
    bool SameSize(const WorldShape& o) const {
        return kind == o.kind && axis == o.axis && halfExtents == o.halfExtents && radius == o.radius &&
               halfSegment == o.halfSegment;
    }
    bool SamePlacement(const WorldShape& o) const { return center == o.center && rotation == o.rotation; }
};

}  // namespace platform::phys
