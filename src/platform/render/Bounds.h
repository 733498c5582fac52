/*
 * Grows an axis-aligned box from points and other boxes, and finds the box around it after a
 * matrix.
 */
#pragma once
#include <cmath>

#include "platform/core/Math.h"

namespace platform {

// Axis-aligned box; empty until a point is added.
struct Bounds {
    // Starts inverted, so the first point added becomes both min and max.
    Vec3 min{1e30f};
    Vec3 max{-1e30f};

    bool empty() const { return min.x > max.x; }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return empty() ? Vec3(0) : max - min; }
    void Encapsulate(const Vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Encapsulate(const Bounds& b) {
        // An empty box's corners lie at 1e30 and would stretch this one out to them.
        if (b.empty()) return;
        Encapsulate(b.min);
        Encapsulate(b.max);
    }
    // The box around this one moved by a matrix.
    Bounds Transformed(const Mat4& m) const {
        if (empty()) return {};
        const Vec3 c = Vec3(m * Vec4(center(), 1));
        const Vec3 e = size() * 0.5f;
        Vec3 he(0);
        // Absolute values keep the extents positive: half size (2, 1, 1) turned 90 degrees about z
        // gives (1, 2, 1).
        for (int i = 0; i < 3; ++i)
            he[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
        Bounds b;
        b.min = c - he;
        b.max = c + he;
        return b;
    }
};

}  // namespace platform
