/*
 * Holds the stable math functions to two standards: nearly exact results over wide ranges, and
 * agreement with the library at special values. The sweeps compare each float result with the long
 * double library function rounded to float, and count the gap in representable floats. Edge cases
 * are compared for plain equality instead, with separate checks for NaN and the sign of zero,
 * which equality cannot see. Rotations and the projection are compared with glm's, entry by entry,
 * within small tolerances.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/core/StableMath.h"

using namespace platform;

namespace {

// Distance in units in the last place between two finite floats.
int64_t Ulps(float a, float b) {
    // Maps float bits to integers that rise with the value, so neighbouring floats differ by 1
    // even across zero. The bits of -0 are INT32_MIN and give 0, like +0; the smallest negative
    // float gives -1. The result is 64 bits wide because the gap between two floats of opposite
    // sign can overflow 32.
    auto ordered = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? int64_t{INT32_MIN} - i : int64_t{i};
    };
    return std::llabs(ordered(a) - ordered(b));
}

// One function with its reference and the range to try, both ends included. Plain function
// pointers suffice because the lambdas capture nothing.
struct Sweep {
    const char* name;
    float (*stable)(float);
    long double (*exact)(long double);
    float lo, hi;
};

}  // namespace

TEST(StableMathTest, EachFunctionIsWithinOneRoundingOfTheExactValueOverTheArgumentsTheGameGives) {
    const Sweep sweeps[] = {
        {"Sin", stable::Sin, [](long double x) { return sinl(x); }, -1000.0f, 1000.0f},
        {"Cos", stable::Cos, [](long double x) { return cosl(x); }, -1000.0f, 1000.0f},
        {"Tan", stable::Tan, [](long double x) { return tanl(x); }, -1.55f, 1.55f},
        {"Asin", stable::Asin, [](long double x) { return asinl(x); }, -1.0f, 1.0f},
        {"Acos", stable::Acos, [](long double x) { return acosl(x); }, -1.0f, 1.0f},
        {"Atan", stable::Atan, [](long double x) { return atanl(x); }, -50.0f, 50.0f},
        {"Exp", stable::Exp, [](long double x) { return expl(x); }, -80.0f, 80.0f},
        {"Exp2", stable::Exp2, [](long double x) { return exp2l(x); }, -120.0f, 120.0f},
        {"Log2", stable::Log2, [](long double x) { return log2l(x); }, 1e-6f, 1e6f},
        {"Cbrt", stable::Cbrt, [](long double x) { return cbrtl(x); }, -1000.0f, 1000.0f},
    };
    for (const Sweep& s : sweeps) {
        int64_t worst = 0;
        float worstAt = 0;
        constexpr int kSteps = 40000;
        for (int i = 0; i <= kSteps; ++i) {
            // Computed from the index, so rounding errors do not pile up along the sweep. For Sin,
            // i = 20000 gives -1000 + 2000 * 20000 / 40000 = 0.
            const float x = s.lo + (s.hi - s.lo) * static_cast<float>(i) / kSteps;
            // The reference is rounded to float first, so 0 means the nearest float was hit and 1
            // means its neighbour.
            const int64_t d = Ulps(s.stable(x), static_cast<float>(s.exact(x)));
            if (d > worst) worst = d, worstAt = x;
        }
        // Checked once per function with the worst argument, rather than at each of the 40001
        // points.
        EXPECT_LE(worst, 1) << s.name << " at " << worstAt;
    }
    int64_t worst = 0;
    // Adding up the step drifts a little, which does no harm here: both sides get the same
    // arguments.
    for (float y = -3.0f; y <= 3.0f; y += 0.037f)
        for (float x = -3.0f; x <= 3.0f; x += 0.041f) {
            worst = std::max(worst, Ulps(stable::Atan2(y, x), static_cast<float>(atan2l(y, x))));
            // Positive bases only: a negative base with a fractional exponent gives NaN, for which
            // a distance means nothing. The exponent runs from about -12 to 12.
            if (x > 0) worst = std::max(worst, Ulps(stable::Pow(x, y * 4), static_cast<float>(powl(x, y * 4))));
        }
    EXPECT_LE(worst, 1) << "Atan2 or Pow";
}

TEST(StableMathTest, EdgesAndExactValuesAreTheLibraryOnes) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Rounded to the nearest float. Halving is exact, so pi / 2 is also the float nearest to the
    // true half.
    const float pi = 3.14159265358979f;
    struct Case {
        const char* what;
        float got, expected;
    };
    const Case cases[] = {
        {"Sin(0)", stable::Sin(0), 0},        {"Cos(0)", stable::Cos(0), 1},
        {"Exp2(10)", stable::Exp2(10), 1024}, {"Exp2(-3)", stable::Exp2(-3), 0.125f},
        {"Exp2(200)", stable::Exp2(200), inf}, {"Exp2(-200)", stable::Exp2(-200), 0},
        {"Exp(0)", stable::Exp(0), 1},         {"Log2(1024)", stable::Log2(1024), 10},
        {"Log2(1)", stable::Log2(1), 0},       {"Log2(0)", stable::Log2(0), -inf},
        {"Log2(inf)", stable::Log2(inf), inf}, {"Pow(-2, 3)", stable::Pow(-2, 3), -8},
        {"Pow(-2, 2)", stable::Pow(-2, 2), 4}, {"Pow(0, -1)", stable::Pow(0, -1), inf},
        {"Pow(0, 2)", stable::Pow(0, 2), 0},   {"Pow(5, 0)", stable::Pow(5, 0), 1},
        {"Pow(nan, 0)", stable::Pow(nan, 0), 1}, {"Pow(1.1, 0)", stable::Pow(1.1f, 0), 1},
        {"Cbrt(-27)", stable::Cbrt(-27), -3},  {"Cbrt(8)", stable::Cbrt(8), 2},
        {"Atan2(0, -1)", stable::Atan2(0, -1), pi}, {"Atan2(-0, -1)", stable::Atan2(-0.0f, -1), -pi},
        {"Atan2(1, 0)", stable::Atan2(1, 0), pi / 2}, {"Atan2(-1, 0)", stable::Atan2(-1, 0), -pi / 2},
        {"Atan2(0, 0)", stable::Atan2(0, 0), 0}, {"Atan2(0, -0)", stable::Atan2(0, -0.0f), pi},
        {"Atan(inf)", stable::Atan(inf), pi / 2}, {"Asin(1)", stable::Asin(1), pi / 2},
        {"Acos(-1)", stable::Acos(-1), pi},
    };
    // No tolerance here: these results must match to the last bit, except that 0 and -0 compare
    // equal.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // Equality would accept +0 as well, so the sign is read directly.
    EXPECT_TRUE(std::signbit(stable::Atan2(-0.0f, 1))) << "Atan2(-0, 1) keeps the sign of zero";
    // NaN is not equal even to itself, so these arguments cannot go in the table. They are NaN
    // inputs or lie outside the function's domain.
    for (float v : {stable::Sin(nan), stable::Cos(inf), stable::Log2(-1), stable::Asin(1.5f), stable::Acos(-2),
                    stable::Pow(-2, 0.5f), stable::Exp2(nan), stable::Atan2(nan, 1)})
        EXPECT_TRUE(std::isnan(v));
}

TEST(StableMathTest, RotationsAndTheProjectionMatchGlmToARounding) {
    // An angle and axis give a unit quaternion only if the axis has length 1.
    const Vec3 axis = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
    for (float a : {0.0f, 0.5f, 1.0f, 3.0f, -2.5f, 100.0f}) {
        const Quat mine = stable::AngleAxis(a, axis), theirs = glm::angleAxis(a, axis);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(mine[i], theirs[i], 2e-7f) << a;
    }
    const Quat from = glm::angleAxis(0.2f, axis), to = glm::angleAxis(2.9f, Vec3(0, 1, 0));
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const Quat mine = stable::Slerp(from, to, t), theirs = glm::slerp(from, to, t);
        // Looser than above, because slerp chains an arc cosine, several sines and a division,
        // each adding its own rounding.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(mine[i], theirs[i], 1e-6f) << t;
    }
    // Nearly equal rotations take the straight blend, as glm's does.
    EXPECT_EQ(stable::Slerp(from, from, 0.5f), glm::slerp(from, from, 0.5f));
    const Mat4 mine = stable::PerspectiveLH(1.0f, 0.5625f, 0.3f, 500.0f);
    const Mat4 theirs = glm::perspectiveLH_NO(1.0f, 0.5625f, 0.3f, 500.0f);
    // The tolerance is absolute up to 1 and relative beyond: an entry of about 3.25, such as the
    // first, may differ by about 3.3e-6.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(mine[c][r], theirs[c][r], 1e-6f * std::max(1.0f, std::abs(theirs[c][r])));
}
