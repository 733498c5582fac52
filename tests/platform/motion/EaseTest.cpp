/*
 * Checks the easing curves against a table of reference values, and their names by turning them
 * into text and back. Each table row runs through both EaseShape tests as its own instance, named
 * after its curve. The ends of a curve must be exact, while points between them may be off by
 * 2e-6.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/motion/Ease.h"

using namespace platform;

namespace {

struct EaseCase {
    Ease ease;
    std::array<float, 3> at;  // values at t = 0.2, 0.5, 0.7 from the standard formulas (computed in double)
};

// Only curves with a row here are run by EaseShape, so a new one needs its own. At t = 0.2, InQuad
// is 0.2 * 0.2 = 0.04, OutQuad is 1 - 0.8 * 0.8 = 0.36 and InOutQuad is 2 * 0.04 = 0.08. Elastic
// and Back rows go below 0 or above 1, so results must not be clamped to that range.
const EaseCase kCases[] = {
    {Ease::Linear, {0.2000000f, 0.5000000f, 0.7000000f}},
    {Ease::InSine, {0.0489435f, 0.2928932f, 0.5460095f}},
    {Ease::OutSine, {0.3090170f, 0.7071068f, 0.8910065f}},
    {Ease::InOutSine, {0.0954915f, 0.5000000f, 0.7938926f}},
    {Ease::InQuad, {0.0400000f, 0.2500000f, 0.4900000f}},
    {Ease::OutQuad, {0.3600000f, 0.7500000f, 0.9100000f}},
    {Ease::InOutQuad, {0.0800000f, 0.5000000f, 0.8200000f}},
    {Ease::InCubic, {0.0080000f, 0.1250000f, 0.3430000f}},
    {Ease::OutCubic, {0.4880000f, 0.8750000f, 0.9730000f}},
    {Ease::InOutCubic, {0.0320000f, 0.5000000f, 0.8920000f}},
    {Ease::InQuart, {0.0016000f, 0.0625000f, 0.2401000f}},
    {Ease::OutQuart, {0.5904000f, 0.9375000f, 0.9919000f}},
    {Ease::InOutQuart, {0.0128000f, 0.5000000f, 0.9352000f}},
    {Ease::InQuint, {0.0003200f, 0.0312500f, 0.1680700f}},
    {Ease::OutQuint, {0.6723200f, 0.9687500f, 0.9975700f}},
    {Ease::InOutQuint, {0.0051200f, 0.5000000f, 0.9611200f}},
    {Ease::InExpo, {0.0039062f, 0.0312500f, 0.1250000f}},
    {Ease::OutExpo, {0.7500000f, 0.9687500f, 0.9921875f}},
    {Ease::InOutExpo, {0.0078125f, 0.5000000f, 0.9687500f}},
    {Ease::InCirc, {0.0202041f, 0.1339746f, 0.2858572f}},
    {Ease::OutCirc, {0.6000000f, 0.8660254f, 0.9539392f}},
    {Ease::InOutCirc, {0.0417424f, 0.5000000f, 0.9000000f}},
    {Ease::InElastic, {-0.0019531f, -0.0156250f, 0.1250000f}},
    {Ease::OutElastic, {1.1250000f, 1.0156250f, 1.0039062f}},
    {Ease::InOutElastic, {-0.0039062f, 0.5000000f, 0.9760611f}},
    {Ease::InBack, {-0.0464506f, -0.0876975f, 0.0928677f}},
    {Ease::OutBack, {0.7058022f, 1.0876975f, 1.0801995f}},
    {Ease::InOutBack, {-0.0925557f, 0.5000000f, 1.0788335f}},
    {Ease::InBounce, {0.0600000f, 0.2343750f, 0.3193750f}},
    {Ease::OutBounce, {0.3025000f, 0.7656250f, 0.9306250f}},
    {Ease::InOutBounce, {0.1137500f, 0.5000000f, 0.9550000f}},
};

class EaseShape : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseShape, MatchesTheStandardCurveAndLandsOnBothEnds) {
    const EaseCase& c = GetParam();
    // Exact on purpose: the plain InExpo formula, 2^(10 * (t - 1)), gives about 0.001 at t = 0, so
    // such curves need their ends handled apart.
    EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.2f), c.at[0], 2e-6f);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.at[1], 2e-6f);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.7f), c.at[2], 2e-6f);
    // Out of range progress stays on the ends.
    EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f);
    // Progress is limited, not the result: InQuad would otherwise return 1.5 * 1.5 = 2.25.
    EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f);
}

TEST_P(EaseShape, NameReadsBack) {
    const EaseCase& c = GetParam();
    auto parsed = ParseEase(EaseName(c.ease));
    ASSERT_TRUE(parsed.has_value()) << EaseName(c.ease);
    EXPECT_EQ(*parsed, c.ease);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// EaseName must keep to that.
INSTANTIATE_TEST_SUITE_P(AllEases, EaseShape, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EaseCase>& info) { return std::string(EaseName(info.param.ease)); });

TEST(EaseNames, UseTheContentSpellingAndRejectUnknownNames) {
    EXPECT_STREQ(EaseName(Ease::OutQuad), "OutQuad");
    EXPECT_STREQ(EaseName(Ease::InOutBounce), "InOutBounce");
    EXPECT_EQ(ParseEase("outquad"), std::nullopt);
    EXPECT_EQ(ParseEase(""), std::nullopt);
    // "Unset" is a known name with a value of its own, unlike the failed parses above.
    EXPECT_EQ(ParseEase("Unset"), Ease::Unset);
    // Unset stands for the default curve when evaluated directly.
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Unset, 0.5f), 0.75f);
}

}  // namespace
