/*
 * Moves a box by its centre and half size instead of its eight corners; an empty box stays empty.
 */
#include "platform/render/Bounds.h"

#include <cmath>

namespace platform {

Bounds Bounds::Transformed(const Mat4& m) const {
    if (empty()) return {};
    Vec3 c = Vec3(m * Vec4(center(), 1));
    Vec3 e = size() * 0.5f;
    Vec3 he(0);
    for (int i = 0; i < 3; ++i)
        he[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
    Bounds b;
    b.min = c - he;
    b.max = c + he;
    return b;
}

}  // namespace platform
