// Sound and vibration switched off in the settings panel stay off when the game is started again, and the next
// start switches them from the stored state.
#include <gtest/gtest.h>

#include "e2e/GameRun.h"

namespace e2e {
namespace {

const std::string kSettings = "Canvas/SafeArea/SettingsPanel/Card/";

Script ToggleBoth() {
    Script s;
    s.Press(0.5, "Canvas/SafeArea/StartPanel/SettingsButton")
        .Press(0.8, kSettings + "SoundButton")
        .Press(1.1, kSettings + "VibrationButton")
        .Press(1.4, kSettings + "CloseButton");
    return s;
}

TEST(SettingsPersistTest, SoundAndVibrationTogglesSurviveARestart) {
    GameRun game;
    RunResult first = game.Run(ToggleBoth(), 2.0);
    ASSERT_TRUE(first.ok()) << first.Describe();
    EXPECT_EQ(first.StringPref("Sound"), "Disabled");
    EXPECT_EQ(first.StringPref("Vibration"), "Disabled");
    EXPECT_EQ(first.CountLog("no active UI element"), 0) << first.log;

    // A new process on the same data: nothing is re-initialised.
    RunResult second = game.Run(Script(), 0.5);
    ASSERT_TRUE(second.ok()) << second.Describe();
    EXPECT_EQ(second.StringPref("Sound"), "Disabled");
    EXPECT_EQ(second.StringPref("Vibration"), "Disabled");

    // Pressing again switches both back on: the panel read the stored state.
    RunResult third = game.Run(ToggleBoth(), 2.0);
    ASSERT_TRUE(third.ok()) << third.Describe();
    EXPECT_EQ(third.StringPref("Sound"), "Enabled");
    EXPECT_EQ(third.StringPref("Vibration"), "Enabled");
}

}  // namespace
}  // namespace e2e
