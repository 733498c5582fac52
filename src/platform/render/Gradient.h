#pragma once
// Colour over a 0..1 range from colour keys and alpha keys, each interpolated linearly; before the first key and
// after the last the end keys hold. No keys means white.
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
    Color Evaluate(float t) const;
    void Fields(FieldVisitor& f) {
        f("colorKeys", colorKeys);
        f("alphaKeys", alphaKeys);
    }
};

}  // namespace platform
