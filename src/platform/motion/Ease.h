#pragma once
// Easing curves of the tween engine. The formulas are the standard ones (Penner's), with the usual constants:
// Back overshoot 1.70158, Elastic period 1/3 (1/4.5 for InOut), Bounce 7.5625 / 2.75.
#include <optional>
#include <string_view>

#include "platform/core/Fields.h"

namespace platform {

enum class Ease : unsigned char {
    Unset,  // the engine's default ease
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for t in 0..1; exactly 0 at 0 and 1 at 1. Unset evaluates as OutQuad.
float EvaluateEase(Ease ease, float t);

// Content names ("Linear", "OutQuad", ...).
const char* EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace platform

PR_ENUM_NAMES(platform::Ease, {"Unset", 0}, {"Linear", 1}, {"InSine", 2}, {"OutSine", 3}, {"InOutSine", 4},
              {"InQuad", 5}, {"OutQuad", 6}, {"InOutQuad", 7}, {"InCubic", 8}, {"OutCubic", 9}, {"InOutCubic", 10},
              {"InQuart", 11}, {"OutQuart", 12}, {"InOutQuart", 13}, {"InQuint", 14}, {"OutQuint", 15},
              {"InOutQuint", 16}, {"InExpo", 17}, {"OutExpo", 18}, {"InOutExpo", 19}, {"InCirc", 20},
              {"OutCirc", 21}, {"InOutCirc", 22}, {"InElastic", 23}, {"OutElastic", 24}, {"InOutElastic", 25},
              {"InBack", 26}, {"OutBack", 27}, {"InOutBack", 28}, {"InBounce", 29}, {"OutBounce", 30},
              {"InOutBounce", 31});
