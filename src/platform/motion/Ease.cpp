/*
 * Maps the progress of a tween to its eased progress, and converts eases to and from their names.
 * EvaluateEase settles the ends itself and leaves the inside of 0..1 to Curve, which picks the
 * formula. The power curves share small helpers, and the In and InOut bounces are OutBounce
 * mirrored or halved. Both name functions search the enum's one name table, so they agree on
 * spelling.
 */
#include "platform/motion/Ease.h"

#include <cmath>

#include "platform/core/StableMath.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// The sine gets 10 * t times this, so one full wave takes 3 / 10 of the tween.
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

float Pow(float x, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}

float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
// Two half-size power curves that meet at 0.5. For n = 2, t = 0.25 gives 2 * 0.0625 = 0.125, and t
// = 0.75 gives 1 - 0.25 / 2 = 0.875.
float InOutPow(float t, int n) {
    return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// Four parabolas, each shifted to its own lowest point and raised so that neighbours meet at 1. At
// t = 2 / 2.75 the second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 = 1. Changing one
// offset alone makes the curve jump.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

float Curve(Ease e, float t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - stable::Cos(t * kPi / 2);
        case Ease::OutSine: return stable::Sin(t * kPi / 2);
        case Ease::InOutSine: return -(stable::Cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return InPow(t, 2);
        case Ease::Unset:
        case Ease::OutQuad: return OutPow(t, 2);
        case Ease::InOutQuad: return InOutPow(t, 2);
        case Ease::InCubic: return InPow(t, 3);
        case Ease::OutCubic: return OutPow(t, 3);
        case Ease::InOutCubic: return InOutPow(t, 3);
        case Ease::InQuart: return InPow(t, 4);
        case Ease::OutQuart: return OutPow(t, 4);
        case Ease::InOutQuart: return InOutPow(t, 4);
        case Ease::InQuint: return InPow(t, 5);
        case Ease::OutQuint: return OutPow(t, 5);
        case Ease::InOutQuint: return InOutPow(t, 5);
        // At t = 0 this would give 2^-10, about 0.001, instead of 0.
        case Ease::InExpo: return stable::Exp2(10 * t - 10);
        case Ease::OutExpo: return 1 - stable::Exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? stable::Exp2(20 * t - 10) / 2 : (2 - stable::Exp2(-20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InElastic: return -stable::Exp2(10 * t - 10) * stable::Sin((t * 10 - 10.75f) * kElastic);
        case Ease::OutElastic: return stable::Exp2(-10 * t) * stable::Sin((t * 10 - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(stable::Exp2(20 * t - 10) * stable::Sin((20 * t - 11.125f) * kElasticInOut)) / 2
                            : (stable::Exp2(-20 * t + 10) * stable::Sin((20 * t - 11.125f) * kElasticInOut)) / 2 + 1;
        // Dips below 0 before it rises: t = 0.5 gives about 0.338 - 0.425 = -0.088. Callers must
        // accept results outside 0..1.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (t < 0.5f) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            u -= 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator; it then runs linearly.
    return t;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    // The formulas of Expo and Elastic do not land exactly on the ends; every curve must.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return Curve(ease, t);
}

const char* EaseName(Ease ease) {
    for (const EnumEntry& e : EnumNames<Ease>::Entries())
        if (e.value == static_cast<int>(ease)) return e.name;
    return "Unset";
}

// The match is exact, case included: "OutQuad" parses, "outquad" gives nullopt. "Unset" is a valid
// name and differs from a failed parse.
std::optional<Ease> ParseEase(std::string_view name) {
    for (const EnumEntry& e : EnumNames<Ease>::Entries())
        if (name == e.name) return static_cast<Ease>(e.value);
    return std::nullopt;
}

}  // namespace platform
