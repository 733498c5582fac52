#include <gtest/gtest.h>

#include "platform/device/KeyNames.h"
#include "platform/device/WebKeyNames.h"

using namespace platform;

// The browser build has no SDL to name its keys: its names must be the ones the desktop's SDL gives, or a script
// written on one would be refused on the other.
TEST(WebKeyNamesTest, EveryBrowserKeyNameIsTheDesktopsSpelling) {
    const auto names = AllWebKeyNames();
    EXPECT_GT(names.size(), 90u);
    for (const std::string& name : names) {
        EXPECT_TRUE(IsKeyName(name)) << "\"" << name << "\" is not a key name of the desktop";
        EXPECT_TRUE(IsWebKeyName(name)) << name;
    }
    EXPECT_FALSE(IsWebKeyName("escape"));
    EXPECT_FALSE(IsWebKeyName(""));
}

TEST(WebKeyNamesTest, BrowserEventsMapToTheDesktopsNames) {
    struct Case {
        const char *key, *code, *name;
    };
    const Case cases[] = {
        {"a", "KeyA", "A"},           {"A", "KeyA", "A"},               {"p", "KeyP", "P"},
        {"Escape", "Escape", "Escape"}, {"Enter", "Enter", "Return"},   {" ", "Space", "Space"},
        {"ArrowLeft", "ArrowLeft", "Left"}, {"Shift", "ShiftLeft", "Left Shift"}, {"Shift", "ShiftRight", "Right Shift"},
        {"1", "Numpad1", "Keypad 1"}, {"1", "Digit1", "1"},             {"F9", "F9", "F9"},
        {"-", "Minus", "-"},          {"Dead", "Quote", ""},            {"é", "Digit2", ""},
        {"Unidentified", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WebKeyName(c.key, c.code), c.name) << c.key << " / " << c.code;
}
