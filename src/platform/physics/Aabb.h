/*
 * Keeps a world-space box as two corners and derives its centre, half size and overlap tests from
 * them without reordering the corners, so min must not exceed max on an axis.
 */
#pragma once
#include "platform/core/Math.h"

namespace platform {

// An axis-aligned box in world space, given by its corners.
struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    static Aabb Around(const Vec3& center, const Vec3& extents) { return {center - extents, center + extents}; }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool Contains(const Vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // Boxes that merely touch count as intersecting.
    bool Intersects(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
};

}  // namespace platform
