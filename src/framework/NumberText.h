#pragma once
#include <string>

// Number texts as the game shows them.
namespace NumberText {
// The shortest plain-digit text that reads back as the same float: 2.5, 15, 1520.5, 100000, 0.0001.
std::string Default(float value);
// Fixed decimals like the "0", "0.0" and "0.00" formats: rounds half away from zero on the value's shortest
// decimal digits.
std::string Fixed(float value, int decimals);
}  // namespace NumberText
