// Half-angle sines and cosines and the Euler rotation built from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/motion/RotationMath.h"

using namespace platform;

namespace {

// Degrees to radians is pi / 180, and half of that is pi / 360: 90 degrees gives pi / 4. Working
// in doubles keeps the reference's own error far below the tolerances used here.
double HalfRadians(float degrees) { return static_cast<double>(degrees) * (3.14159265358979323846 / 360.0); }

TEST(HalfAngleSinCos, IsWithinAFloatRoundingOfTheExactValues) {
    // Quarter-turn boundaries of the half angle, both signs, many turns, and the edge of the reduced range.
    const float angles[] = {0.0f,     -0.0f,   1e-30f,   90.0f,     -90.0f,   180.0f,   -180.0f, 270.0f,
                            359.999f, 360.0f,  540.0f,   720.0f,    -1890.42f, 4000.5f, 99999.9f, 999999.9f,
                            1.0e6f,   3.5e7f,  -1.0e9f,  0.0001f,   89.99f,   90.01f,   -269.99f};
    for (float d : angles) {
        float s, c;
        motion::HalfAngleSinCos(d, s, c);
        EXPECT_NEAR(s, std::sin(HalfRadians(d)), 2e-7) << d;
        EXPECT_NEAR(c, std::cos(HalfRadians(d)), 2e-7) << d;
    }
}

TEST(HalfAngleSinCos, SweepStaysAccurate) {
    std::vector<float> d;
    // The step does not divide a quarter turn evenly (90 / 0.0173 is about 5202.3), so the samples
    // fall at different places in each quarter.
    for (double x = -3600; x <= 3600; x += 0.0173) d.push_back(static_cast<float>(x));
    const size_t n = d.size();
    // Rounds the size up to a multiple of four, since the batch call works in groups of four: 5
    // angles would get 8 slots. Only the first n results are compared.
    d.resize((n + 3) / 4 * 4, 0.0f);
    std::vector<float> s(d.size()), c(d.size());
    motion::HalfAngleSinCos(d.data(), s.data(), c.data(), n);
    double worst = 0;
    for (size_t k = 0; k < n; ++k) {
        worst = std::max(worst, std::fabs(s[k] - std::sin(HalfRadians(d[k]))));
        worst = std::max(worst, std::fabs(c[k] - std::cos(HalfRadians(d[k]))));
    }
    EXPECT_LT(worst, 1.5e-7);
}

TEST(HalfAngleSinCos, NotFiniteGivesNotANumber) {
    for (float d : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        float s, c;
        motion::HalfAngleSinCos(d, s, c);
        // NaN compares unequal even to itself, so isnan is needed here instead of an equality
        // check.
        EXPECT_TRUE(std::isnan(s)) << d;
        EXPECT_TRUE(std::isnan(c)) << d;
    }
}

TEST(HalfAngleSinCos, ABatchGivesTheSameValuesAsOneAtATime) {
    // Seven angles, with a huge one among them: the groups of four and the lanes past n must not matter.
    float d[8] = {10, -20, 2e7f, 33.3f, 179.5f, -720.25f, 45, 0};
    float s[8], c[8];
    motion::HalfAngleSinCos(d, s, c, 7);
    for (int k = 0; k < 7; ++k) {
        float s1, c1;
        motion::HalfAngleSinCos(d[k], s1, c1);
        // Exact equality on purpose: an angle's result may not depend on its neighbours. The huge
        // third angle shares a group with ordinary ones, and the eighth slot is padding.
        EXPECT_EQ(s[k], s1) << k;
        EXPECT_EQ(c[k], c1) << k;
    }
}

TEST(EulerFromHalfAngles, MatchesEuler) {
    const Vec3 cases[] = {{0, 0, 0}, {90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {10, -20, 30}, {-200, 90, 90}, {400, 725, -33}};
    for (const Vec3& e : cases) {
        float s[3], c[3];
        for (int a = 0; a < 3; ++a) motion::HalfAngleSinCos(e[a], s[a], c[a]);
        const Quat q = motion::EulerFromHalfAngles(s, c);
        const Quat r = math::Euler(e);
        // Signs are compared as they come, although q and -q are the same rotation. The function
        // therefore has to return the same one of the two as math::Euler, also for angles beyond a
        // full turn such as 725.
        EXPECT_NEAR(q.w, r.w, 1e-6f);
        EXPECT_NEAR(q.x, r.x, 1e-6f);
        EXPECT_NEAR(q.y, r.y, 1e-6f);
        EXPECT_NEAR(q.z, r.z, 1e-6f);
    }
}

}  // namespace
