#include <gtest/gtest.h>

#include "framework/NumberText.h"
#include "framework/TovikExtensions.h"

TEST(NumberTextTest, CurrencyTexts) {
    const std::pair<float, const char*> table[] = {
        {999, "999"},         {999.5f, "999.50"},      {1000, "1K"},        {1500, "1.5K"},
        {2000, "2K"},         {999999, "1000K"},       {1000000, "1M"},     {1020000, "1M"},
        {2500000, "2.5M"},    {3400000000.0f, "3.4B"}, {-1500, "-1500"},    {12, "12"},
        {12.5f, "12.50"},     {0.25f, "0.25"},         {0, "0"},            {1520.5f, "1.5K"},
    };
    for (auto [n, text] : table) EXPECT_EQ(TovikExtensions::VX_ConvertNumberToString(n), text) << n;
}

TEST(NumberTextTest, FixedRoundsHalfAwayFromZeroOnShortestDigits) {
    struct Case {
        float v;
        int decimals;
        const char* text;
    };
    const Case cases[] = {{2.25f, 1, "2.3"}, {0.125f, 2, "0.13"}, {999.95f, 1, "1000.0"}, {-2.5f, 0, "-3"},
                          {0.004f, 2, "0.00"}, {47.1f, 1, "47.1"}, {0.05f, 1, "0.1"},   {123456.0f, 0, "123456"},
                          {1e-7f, 2, "0.00"}, {9.995f, 2, "10.00"}};
    for (const Case& c : cases) EXPECT_EQ(NumberText::Fixed(c.v, c.decimals), c.text) << c.v;
    EXPECT_EQ(NumberText::Default(2.5f), "2.5");
    EXPECT_EQ(NumberText::Default(15.0f), "15");
    EXPECT_EQ(NumberText::Default(1520.5f), "1520.5");
}

TEST(NumberTextTest, VectorContainsUsesTheEngineTolerance) {
    std::vector<platform::Vec3> a{{1, 2, 3}, {4, 5, 6}};
    EXPECT_TRUE(TovikExtensions::VX_Vector3Contains(a, {4, 5, 6.000001f}));
    EXPECT_FALSE(TovikExtensions::VX_Vector3Contains(a, {4, 5, 6.001f}));
    EXPECT_FALSE(TovikExtensions::VX_Vector2Contains({}, {0, 0, 0}));
}
