#pragma once
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace platform {

// The three kinds of value the preference store keeps. The order matches PrefValue's alternatives.
enum class PrefType { Int, Float, String };

using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// One stored key as listed for the state dump and the developer page.
struct PrefEntry {
    std::string key;
    PrefValue value;

    PrefType Type() const { return static_cast<PrefType>(value.index()); }
};

}  // namespace platform
