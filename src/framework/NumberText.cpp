/*
 * Turns floats into text by way of their shortest round-trip decimal digits, so trimming and
 * rounding work on the digits a reader would see and not on the binary value. Both public
 * functions handle non-finite values first, split the digits of the absolute value into an integer
 * and a fraction part, and then put the sign back themselves.
 */
#include "framework/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The shortest digits of |value| that read back as the same float, split at the decimal point.
struct PlainDigits {
    std::string intPart, frac;
};

// Needs a finite value, since the text is searched for an exponent. 1520.5 becomes "1.5205e+03",
// so the point falls after four digits: "1520" and "5". 0.001 has pointPos -2, which puts two
// zeros before the "1".
PlainDigits ShortestDigits(float value) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof(buf), std::fabs(value), std::chars_format::scientific);
    std::string sci(buf, p);
    size_t e = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    int exp10 = std::atoi(sci.c_str() + e + 1);
    // value = d.ddd x 10^exp10: split the digits into an integer part and a fraction.
    int pointPos = exp10 + 1;
    PlainDigits out;
    if (pointPos <= 0) {
        out.intPart = "0";
        out.frac = std::string(static_cast<size_t>(-pointPos), '0') + digits;
    } else {
        for (int i = 0; i < pointPos; ++i) out.intPart += i < static_cast<int>(digits.size()) ? digits[i] : '0';
        if (pointPos < static_cast<int>(digits.size())) out.frac = digits.substr(static_cast<size_t>(pointPos));
    }
    return out;
}

}  // namespace

namespace NumberText {

std::string Default(float value) {
    if (!std::isfinite(value)) {
        char buf[16];
        auto [p, ec] = std::to_chars(buf, buf + sizeof(buf), value);
        return std::string(buf, p);
    }
    // Plain digits always: the shortest form alone would write round amounts as "1e+05".
    PlainDigits d = ShortestDigits(value);
    while (!d.frac.empty() && d.frac.back() == '0') d.frac.pop_back();
    std::string out = std::signbit(value) ? "-" : "";
    out += d.intPart;
    if (!d.frac.empty()) out += "." + d.frac;
    return out;
}

std::string Fixed(float value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    PlainDigits d = ShortestDigits(value);
    std::string intPart = d.intPart, frac = d.frac;
    while (static_cast<int>(frac.size()) <= decimals) frac += '0';
    // The first dropped digit decides alone: 0.125 with two decimals sees '5' and gives "0.13".
    bool roundUp = frac[static_cast<size_t>(decimals)] >= '5';
    std::string all = intPart + frac.substr(0, static_cast<size_t>(decimals));
    if (roundUp) {
        // Carries through trailing nines and adds a leading 1 when nothing else is left: 9.96 with
        // one decimal goes from "99" to "100", then "10.0".
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[i] == '9') all[i--] = '0';
        if (i >= 0) all[i]++;
        else all.insert(all.begin(), '1');
    }
    size_t intLen = all.size() - static_cast<size_t>(decimals);
    std::string out = all.substr(0, intLen);
    if (decimals > 0) out += "." + all.substr(intLen);
    // A negative value that rounds to zero loses its sign: -0.004 with two decimals gives "0.00".
    bool allZero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !allZero) out.insert(out.begin(), '-');
    return out;
}

}  // namespace NumberText
