// A panel shown over the fill scene takes every tap on it: the green play button under the pause or settings panel
// does not start the way to the track.
#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "e2e/LevelScripts.h"
#include "platform/prefs/PreferenceStore.h"

namespace e2e {
namespace {

constexpr const char* kPlay = "Canvas/SafeArea/PlayButton";
constexpr const char* kPause = "Canvas/SafeArea/GamePlayPanel/PauseButton";
constexpr const char* kContinue = "Canvas/SafeArea/PausePanel/ContinueButton";
constexpr const char* kSettings = "Canvas/SafeArea/PausePanel/SettingsButton";
constexpr const char* kClose = "Canvas/SafeArea/SettingsPanel/Card/CloseButton";

// Level 2 past its tutorial: it opens on the fill scene with the play button shown.
RunResult RunFillScene(const Script& s, double seconds) {
    GameRun game;
    {
        platform::PreferenceStore store((game.dataDir() / std::string(platform::PreferenceStore::kFileName)).string());
        store.SetFloat("Version", 1);
        store.SetInt("Level", 2);
        store.SetInt("Tutorial", 6);
        store.SetFloat("TotalCurrency", 200);
        EXPECT_TRUE(store.Save());
    }
    return game.Run(s, seconds);
}

TEST(PanelsTakeTheirTapsTest, ThePlayButtonUnderThePauseAndSettingsPanelsDoesNothing) {
    // The same tap with no panel over the game leaves for the track: the start panel comes up.
    Script open;
    open.Press(2.0, kPlay);
    RunResult played = RunFillScene(open, 3.5);
    ASSERT_TRUE(played.ok()) << played.Describe();
    ASSERT_EQ(played.panel(), "StartPanel") << played.Describe();

    Script paused;
    paused.Press(1.5, kPause).Press(2.0, kPlay).Press(2.5, kContinue);
    RunResult p = RunFillScene(paused, 4.0);
    ASSERT_TRUE(p.ok()) << p.Describe();
    EXPECT_EQ(p.panel(), "GamePlayPanel") << "the tap under the pause panel reached the play button";
    EXPECT_EQ(p.CountLog("no active UI element"), 0) << p.log;

    Script settings;
    settings.Press(1.5, kPause).Press(2.0, kSettings).Press(2.5, kPlay).Press(3.0, kClose).Press(3.5, kContinue);
    RunResult s = RunFillScene(settings, 5.0);
    ASSERT_TRUE(s.ok()) << s.Describe();
    EXPECT_EQ(s.panel(), "GamePlayPanel") << "the tap under the settings panel reached the play button";
    EXPECT_EQ(s.CountLog("no active UI element"), 0) << s.log;
}

}  // namespace
}  // namespace e2e
