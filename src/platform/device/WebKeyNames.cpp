/*
 * Turns a browser key event into one of the game's key names, and lists or checks those names. Two
 * sources feed all three functions: a table from keyboard places to names, and a string of
 * printable characters that are their own names. Since lookup, listing and check read the same
 * two, a key added to either is known to all three at once.
 */
#include "platform/device/WebKeyNames.h"

#include <utility>


namespace platform {

namespace {

// Keys named by their place on the keyboard (KeyboardEvent.code), with the desktop's name for each.
constexpr std::pair<std::string_view, std::string_view> kByCode[] = {
    {"Enter", "Return"}, {"Escape", "Escape"}, {"Backspace", "Backspace"}, {"Tab", "Tab"}, {"Space", "Space"},
    {"CapsLock", "CapsLock"}, {"PrintScreen", "PrintScreen"}, {"ScrollLock", "ScrollLock"}, {"Pause", "Pause"},
    {"Insert", "Insert"}, {"Home", "Home"}, {"PageUp", "PageUp"}, {"Delete", "Delete"}, {"End", "End"},
    {"PageDown", "PageDown"}, {"ArrowRight", "Right"}, {"ArrowLeft", "Left"}, {"ArrowDown", "Down"},
    {"ArrowUp", "Up"}, {"NumLock", "Numlock"}, {"NumpadDivide", "Keypad /"}, {"NumpadMultiply", "Keypad *"},
    {"NumpadSubtract", "Keypad -"}, {"NumpadAdd", "Keypad +"}, {"NumpadEnter", "Keypad Enter"},
    {"Numpad1", "Keypad 1"}, {"Numpad2", "Keypad 2"}, {"Numpad3", "Keypad 3"}, {"Numpad4", "Keypad 4"},
    {"Numpad5", "Keypad 5"}, {"Numpad6", "Keypad 6"}, {"Numpad7", "Keypad 7"}, {"Numpad8", "Keypad 8"},
    {"Numpad9", "Keypad 9"}, {"Numpad0", "Keypad 0"}, {"NumpadDecimal", "Keypad ."}, {"ContextMenu", "Menu"},
    {"ControlLeft", "Left Ctrl"}, {"ShiftLeft", "Left Shift"}, {"AltLeft", "Left Alt"}, {"MetaLeft", "Left GUI"},
    {"ControlRight", "Right Ctrl"}, {"ShiftRight", "Right Shift"}, {"AltRight", "Right Alt"},
    {"MetaRight", "Right GUI"}, {"F1", "F1"}, {"F2", "F2"}, {"F3", "F3"}, {"F4", "F4"}, {"F5", "F5"},
    {"F6", "F6"}, {"F7", "F7"}, {"F8", "F8"}, {"F9", "F9"}, {"F10", "F10"}, {"F11", "F11"}, {"F12", "F12"},
    {"F13", "F13"},
};

// The printable keys: named by the character they type (letters in upper case), as on the desktop.
constexpr std::string_view kPrintable = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-=[]\\;'`,./";

}  // namespace

std::string WebKeyName(std::string_view key, std::string_view code) {
    // The place is tried first, so code "Numpad1" with key "1" gives "Keypad 1" and not "1".
    for (const auto& [c, name] : kByCode)
        if (c == code) return std::string(name);
    // Only a one-byte key can be a printable character here: "Dead", or a letter outside ASCII
    // (two bytes or more in UTF-8), ends in the empty result.
    if (key.size() == 1) {
        char ch = key[0];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        // "a" and "A" both give "A", but a shifted digit such as "!" is not in the set and gives
        // an empty name.
        if (kPrintable.find(ch) != std::string_view::npos) return std::string(1, ch);
    }
    return {};
}

std::vector<std::string> AllWebKeyNames() {
    std::vector<std::string> names;
    for (const auto& entry : kByCode) names.emplace_back(entry.second);
    for (char c : kPrintable) names.emplace_back(1, c);
    return names;
}

bool IsWebKeyName(std::string_view name) {
    for (const auto& entry : kByCode)
        if (entry.second == name) return true;
    // The size test comes first so that name[0] is not read from an empty name. Case counts: "P"
    // is a key name, "p" is not.
    return name.size() == 1 && kPrintable.find(name[0]) != std::string_view::npos;
}

}  // namespace platform
