#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A browser key event's name in the game's key names, the desktop's spelling ("Escape", "P", "Left Shift",
// "Keypad 1"): `key` and `code` as KeyboardEvent gives them. Empty for keys the game has no name for.
std::string WebKeyName(std::string_view key, std::string_view code);
// Whether `name` is one WebKeyName gives: the browser build's IsKeyName.
bool IsWebKeyName(std::string_view name);
// Every name WebKeyName can give.
std::vector<std::string> AllWebKeyNames();

}  // namespace platform
