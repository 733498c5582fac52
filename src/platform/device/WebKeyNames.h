#pragma once
#include <string>
#include <string_view>

namespace platform {

// A browser key event's name in the game's key names, the desktop's spelling ("Escape", "P", "Left Shift",
// "Keypad 1"): `key` and `code` as KeyboardEvent gives them. Empty for keys the game has no name for.
std::string WebKeyName(std::string_view key, std::string_view code);

}  // namespace platform
