#pragma once
// Colour over a 0..1 range from colour keys and alpha keys, each interpolated linearly; before the first key and
// after the last the end keys hold. No keys means white.
#include <cstddef>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace platform {

struct GradientColorKey {
    Color color = Color::White();
    float time = 0;
    void Fields(FieldVisitor& f) {
        f("color", color);
        f("time", time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    void Fields(FieldVisitor& f) {
        f("alpha", alpha);
        f("time", time);
    }
};

struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // Inline: particles evaluate it for every live particle every frame.
    Color Evaluate(float t) const;
    void Fields(FieldVisitor& f) {
        f("colorKeys", colorKeys);
        f("alphaKeys", alphaKeys);
    }
};

namespace detail {
// The key at or after `t` (1 .. n-1); n when `t` is past the last key (NaN too: every comparison fails); 0 when it
// is at or before the first.
template <class K>
size_t GradientKeyAfter(const K* keys, size_t n, float t) {
    if (t <= keys[0].time) return 0;
    size_t i = 1;
    while (i < n && !(t <= keys[i].time)) ++i;
    return i;
}

inline float GradientFraction(float t, float t0, float t1) {
    const float span = t1 - t0;
    return span > 0 ? (t - t0) / span : 1.0f;
}
}  // namespace detail

// One pass over each key list; the interpolation is written out per channel, the same operations in the same order
// as a vector lerp.
inline Color Gradient::Evaluate(float t) const {
    Color out{1, 1, 1, 1};
    if (const size_t n = colorKeys.size()) {
        const GradientColorKey* k = colorKeys.data();
        const size_t i = detail::GradientKeyAfter(k, n, t);
        if (i == 0 || i == n) {
            const Color& c = k[i == 0 ? 0 : n - 1].color;
            out.r = c.r, out.g = c.g, out.b = c.b;
        } else {
            const float u = detail::GradientFraction(t, k[i - 1].time, k[i].time);
            const Color& a = k[i - 1].color;
            const Color& b = k[i].color;
            out.r = a.r + (b.r - a.r) * u;
            out.g = a.g + (b.g - a.g) * u;
            out.b = a.b + (b.b - a.b) * u;
        }
    }
    if (const size_t n = alphaKeys.size()) {
        const GradientAlphaKey* k = alphaKeys.data();
        const size_t i = detail::GradientKeyAfter(k, n, t);
        if (i == 0 || i == n) {
            out.a = k[i == 0 ? 0 : n - 1].alpha;
        } else {
            const float u = detail::GradientFraction(t, k[i - 1].time, k[i].time);
            out.a = k[i - 1].alpha + (k[i].alpha - k[i - 1].alpha) * u;
        }
    }
    return out;
}

}  // namespace platform
