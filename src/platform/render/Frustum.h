#pragma once
// The six planes of a camera's view, for testing boxes against it. The planes sit in lanes of two four-wide
// vectors (GCC and Clang vector types, plain float arithmetic lane by lane: the same results as one plane at a
// time), the last two lanes always passing.
#include <cmath>

#include "platform/render/Bounds.h"

namespace platform {

class Frustum {
public:
    // The planes of a view-projection matrix (pointing inwards).
    void Set(const Mat4& m) {
        const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        const Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 8; ++i) {
            const Vec4 p = i < 6 ? planes[i] : Vec4(0, 0, 0, 1);
            Lanes& l = lanes_[i / 4];
            const int k = i % 4;
            l.nx[k] = p.x, l.ny[k] = p.y, l.nz[k] = p.z, l.w[k] = p.w;
            l.ax[k] = std::abs(p.x), l.ay[k] = std::abs(p.y), l.az[k] = std::abs(p.z);
            l.aw[k] = std::abs(p.w);
        }
    }

    // Some of the box may be in view.
    bool Sees(const Bounds& b) const {
        if (b.empty()) return false;
        const Vec3 c = b.center(), e = b.size() * 0.5f;
        const F4 cx = Splat(c.x), cy = Splat(c.y), cz = Splat(c.z);
        const F4 ex = Splat(e.x), ey = Splat(e.y), ez = Splat(e.z);
        I4 outside{};
        for (const Lanes& l : lanes_) {
            const F4 r = ex * l.ax + ey * l.ay + ez * l.az;
            const F4 d = l.nx * cx + l.ny * cy + l.nz * cz;
            outside |= d + l.w < -r;
        }
        return !(outside[0] | outside[1] | outside[2] | outside[3]);
    }

    // Where a box (centre and half size) lies, with a margin beyond anything rounding could account for: wholly
    // outside a plane (no box inside it is seen), wholly inside all of them (every non-empty box inside it is seen),
    // or neither.
    enum class Side { Outside, Inside, Across };
    Side Classify(const Vec3& c, const Vec3& e) const {
        const F4 cx = Splat(c.x), cy = Splat(c.y), cz = Splat(c.z);
        const F4 ex = Splat(e.x), ey = Splat(e.y), ez = Splat(e.z);
        const I4 noSign = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
        I4 outside{}, across{};
        for (const Lanes& l : lanes_) {
            const F4 r = ex * l.ax + ey * l.ay + ez * l.az;
            const F4 d = l.nx * cx + l.ny * cy + l.nz * cz;
            const F4 ad = (F4)((I4)d & noSign);
            const F4 margin = Splat(1e-4f) * (ad + l.aw + r) + Splat(1e-6f);
            outside |= d + l.w + r < -margin;
            across |= d + l.w - r <= margin;
        }
        if (outside[0] | outside[1] | outside[2] | outside[3]) return Side::Outside;
        return across[0] | across[1] | across[2] | across[3] ? Side::Across : Side::Inside;
    }

private:
    typedef float F4 __attribute__((vector_size(16)));
    typedef int I4 __attribute__((vector_size(16)));
    static F4 Splat(float v) { return F4{v, v, v, v}; }
    struct Lanes {
        F4 nx, ny, nz, w;
        F4 ax, ay, az, aw;  // the same with their signs dropped
    };
    Lanes lanes_[2];
};

}  // namespace platform
