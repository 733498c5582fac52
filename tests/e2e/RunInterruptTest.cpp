// Interrupting a run of Level 1: restarting or quitting it mid-run, and the app going to the background mid-run.
#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "e2e/LevelScripts.h"

namespace e2e {
namespace {

// The first row of coins lies in the runner's path 10 to 15 units down the track; each coin reaches the wallet half
// a second after it is picked up. At kInFlight the last coins of the row are picked up and not yet credited.
constexpr double kInFlight = 3.3;

Script StartLevelOne() {
    Script s;
    s.Press(0.5, kStartArea);
    return s;
}

TEST(RunInterruptTest, ARestartMidRunKeepsEveryCoinPickedUp) {
    // Left alone, the row's coins have all reached the wallet by kInFlight + 1.2.
    GameRun alone;
    RunResult settled = alone.Run(StartLevelOne().Quit(kInFlight + 1.2), kInFlight + 2);
    // At kInFlight some are still on their way (the dump is the state of the last frame, before the scene ends).
    GameRun early;
    RunResult inFlight = early.Run(StartLevelOne(), kInFlight);
    ASSERT_TRUE(settled.ok() && inFlight.ok()) << settled.Describe() << inFlight.Describe();
    const float coins = settled.FloatPref("TotalCurrency");
    ASSERT_GT(coins, 0) << "no coin was picked up";
    ASSERT_LT(inFlight.FloatPref("TotalCurrency"), coins) << "no coin was in flight at kInFlight";

    // The retry button at kInFlight reloads the level: the coins in flight are banked as the old scene ends.
    GameRun game;
    RunResult r = game.Run(StartLevelOne().Press(kInFlight, kRetry), kInFlight + 3);
    ASSERT_TRUE(r.ok()) << r.Describe();
    EXPECT_EQ(r.scene(), "Level 1");
    EXPECT_EQ(r.panel(), "StartPanel");
    EXPECT_EQ(r.IntPref("Level"), 1);
    EXPECT_EQ(r.FloatPref("TotalCurrency"), coins);
    EXPECT_EQ(r.dump.value("wallet", -1.0f), coins);

    // Quitting with coins in flight banks them too: the next launch finds them.
    RunResult relaunch = early.Run(Script(), 0.5);
    ASSERT_TRUE(relaunch.ok()) << relaunch.Describe();
    EXPECT_EQ(relaunch.FloatPref("TotalCurrency"), coins);
}

TEST(RunInterruptTest, TheAppGoingToTheBackgroundMidRunShowsThePausePanelAndFreezesTime) {
    GameRun game;
    Script s = StartLevelOne();
    s.Pause(6.0).Resume(7.0);
    RunResult r = game.Run(s, 9.0);
    ASSERT_TRUE(r.ok()) << r.Describe();
    EXPECT_EQ(r.panel(), "PausePanel");
    EXPECT_EQ(r.dump.value("timeScale", -1.0), 0.0);
    // Game time stood still from the pause on while the app's clock went on.
    EXPECT_NEAR(r.dump.value("time", 0.0), 6.0, 0.05);
    EXPECT_NEAR(r.dump.value("unscaledTime", 0.0), 9.0, 0.05);
    // The level opened on the start panel, so this pause is not the one the tracking prompt swallows.
    EXPECT_EQ(r.IntPref("AppTrackingTransparencyShown", -1), 0);

    // Continue: the run is back on the gameplay panel and game time runs again from where it stood.
    GameRun again;
    Script c = StartLevelOne();
    c.Pause(6.0).Resume(7.0).Press(8.0, "Canvas/SafeArea/PausePanel/ContinueButton");
    RunResult resumed = again.Run(c, 11.0);
    ASSERT_TRUE(resumed.ok()) << resumed.Describe();
    EXPECT_EQ(resumed.panel(), "GamePlayPanel");
    EXPECT_EQ(resumed.dump.value("timeScale", -1.0), 1.0);
    EXPECT_NEAR(resumed.dump.value("time", 0.0), 6.0 + (11.0 - 8.0), 0.05);
}

}  // namespace
}  // namespace e2e
