/*
 * Fixes the exact texts made from floats: shortened currency, a fixed number of decimals, and
 * plain digits that read back as the same float. Tables hold the chosen edge cases, and a seeded
 * random run compares the plain form with the standard library's shortest digits. The last test
 * covers the tolerance used when a vector is looked up in a list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>

#include "framework/NumberText.h"
#include "framework/TovikExtensions.h"

TEST(NumberTextTest, CurrencyTexts) {
    const std::pair<float, const char*> table[] = {
        {999, "999"},         {999.5f, "999.50"},      {1000, "1K"},        {1500, "1.5K"},
        {2000, "2K"},         {999999, "1000K"},       {1000000, "1M"},     {1020000, "1M"},
        {2500000, "2.5M"},    {3400000000.0f, "3.4B"}, {-1500, "-1500"},    {12, "12"},
        {12.5f, "12.50"},     {0.25f, "0.25"},         {0, "0"},            {1520.5f, "1.5K"},
    };
    // The unit is chosen before rounding: 999999 is still in thousands, and 999.999 with one
    // decimal becomes "1000K", not "1M". A zero decimal is dropped, so 1.02 million reads "1M".
    // Below a thousand a fraction gets two decimals, and -1500 is not shortened.
    for (auto [n, text] : table) EXPECT_EQ(TovikExtensions::VX_ConvertNumberToString(n), text) << n;
}

TEST(NumberTextTest, FixedRoundsHalfAwayFromZeroOnShortestDigits) {
    struct Case {
        float v;
        int decimals;
        const char* text;
    };
    // 9.995f is stored slightly below 9.995, so rounding the stored value would give "9.99";
    // rounding its shortest digits gives "10.00". 2.25, 0.125 and -2.5 are exact ties, which
    // rounding to even would turn into "2.2", "0.12" and "-2".
    const Case cases[] = {{2.25f, 1, "2.3"}, {0.125f, 2, "0.13"}, {999.95f, 1, "1000.0"}, {-2.5f, 0, "-3"},
                          {0.004f, 2, "0.00"}, {47.1f, 1, "47.1"}, {0.05f, 1, "0.1"},   {123456.0f, 0, "123456"},
                          {1e-7f, 2, "0.00"}, {9.995f, 2, "10.00"}};
    for (const Case& c : cases) EXPECT_EQ(NumberText::Fixed(c.v, c.decimals), c.text) << c.v;
    EXPECT_EQ(NumberText::Default(2.5f), "2.5");
    EXPECT_EQ(NumberText::Default(15.0f), "15");
    EXPECT_EQ(NumberText::Default(1520.5f), "1520.5");
}

// Round amounts (wallet, prices, the "+N" counter) are plain digits, never an exponent form, and still the shortest
// text that reads back as the same float.
TEST(NumberTextTest, DefaultIsPlainDigitsThatReadBackExactly) {
    // Zeros fill up the shortest digits: the float nearest to 1e20 is really
    // 100000002004087734272, yet its text is a 1 with twenty zeros. Negative zero keeps its sign.
    const std::pair<float, const char*> table[] = {
        {150, "150"},        {12.5f, "12.5"},       {100000, "100000"},  {2000000, "2000000"},  {0.0001f, "0.0001"},
        {-100000, "-100000"}, {1e20f, "100000000000000000000"},           {1.5e-7f, "0.00000015"}, {0, "0"},
        {-0.0f, "-0"},        {0.1f, "0.1"},         {16777216, "16777216"}, {3.4e9f, "3400000000"},
    };
    for (auto [v, text] : table) EXPECT_EQ(NumberText::Default(v), text) << text;

    // The fixed seed makes a failing value come up again on the next run with the same standard
    // library.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-12, 15);
    for (int i = 0; i < 5000; ++i) {
        float v = mantissa(random) * std::pow(10.0f, float(exponent(random)));
        // A third of the draws become whole numbers where they are at least 1. Smaller ones stay
        // as they are, since rounding could make them 0, which has no nonzero digit for the substr
        // below to start at.
        if (i % 3 == 0 && v >= 1) v = std::round(v);
        std::string text = NumberText::Default(v);
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
        // As few significant digits as the shortest exponent form has.
        char sci[64];
        // Without a precision, to_chars writes the fewest digits that read back exactly. It adds
        // no terminator, so the search for 'e' is bounded by the returned end.
        auto end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
        std::string digits(sci, std::find(sci, end, 'e'));
        digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
        std::string plain = text;
        plain.erase(std::remove(plain.begin(), plain.end(), '.'), plain.end());
        size_t first = plain.find_first_not_of('0'), last = plain.find_last_not_of('0');
        // Both sides are cut down to their significant digits: 1500 is "1500" and "1.5e+03", and
        // both leave "15". Leading zeros, as in 0.00015, go as well.
        EXPECT_EQ(plain.substr(first, last - first + 1), digits.substr(0, digits.find_last_not_of('0') + 1)) << text;
    }
}

TEST(NumberTextTest, VectorContainsUsesTheEngineTolerance) {
    std::vector<platform::Vec3> a{{1, 2, 3}, {4, 5, 6}};
    // 6.000001f is a different float from 6, so an exact comparison would miss it. A difference of
    // 0.001 is already too much.
    EXPECT_TRUE(TovikExtensions::VX_Vector3Contains(a, {4, 5, 6.000001f}));
    EXPECT_FALSE(TovikExtensions::VX_Vector3Contains(a, {4, 5, 6.001f}));
    // The zero vector is not found in an empty list.
    EXPECT_FALSE(TovikExtensions::VX_Vector2Contains({}, {0, 0, 0}));
}
