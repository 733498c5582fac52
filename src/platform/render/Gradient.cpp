/*
 * Stores a gradient's keys in time order, which Evaluate needs because its search stops at the
 * first key not before the given time.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

namespace platform {

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

}  // namespace platform
