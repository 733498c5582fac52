// A new player's first two levels, as the real game plays them from a fresh data folder.
#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "e2e/LevelScripts.h"

namespace e2e {
namespace {

// The first level's earnings must pay the tutorial's purchases on the second (two rings and one ring-speed step,
// 20 + 30 + 30) with some left over.
constexpr float kTutorialPurchases = 80;

TEST(FirstLevelsTest, LevelOneFromTheLoaderEndsOnTheCompletedPanelWithTheRunBanked) {
    GameRun game;
    Script s;
    PlayLevelOne(s, 0);
    RunResult r = game.Run(s, kLevelOneSeconds);
    ASSERT_TRUE(r.ok()) << r.Describe();
    EXPECT_EQ(r.scene(), "Level 1");
    EXPECT_EQ(r.panel(), "LevelCompletedPanel") << r.Describe();
    EXPECT_EQ(r.IntPref("Level"), 2);
    EXPECT_EQ(r.IntPref("Tutorial"), 1);
    // The starting wallet is empty: everything in it was earned by the run, and it is on disk.
    float wallet = r.FloatPref("TotalCurrency");
    EXPECT_GT(wallet, kTutorialPurchases + 10) << "Level 1 earns too little for the tutorial";
    EXPECT_EQ(r.dump.value("wallet", -1.0f), wallet);
    EXPECT_EQ(r.CountLog("no active UI element"), 0) << r.log;
}

TEST(FirstLevelsTest, NextLevelOpensTheFillSceneAndTheTutorialLeadsIntoAWonLevelTwo) {
    // The first level as above, then the next-level button and the tutorial, in one process.
    GameRun game;
    Script s;
    PlayLevelOne(s, 0);
    const double next = kLevelOneSeconds - 2;
    s.Press(next, kNextLevel);
    WalkTutorialAndPlayLevelTwo(s, next);
    RunResult r = game.Run(s, next + kLevelTwoSeconds);
    ASSERT_TRUE(r.ok()) << r.Describe();
    EXPECT_EQ(r.CountLog("no active UI element"), 0) << r.log;
    EXPECT_EQ(r.scene(), "Level 2");
    EXPECT_EQ(r.panel(), "LevelCompletedPanel") << r.Describe();
    EXPECT_EQ(r.IntPref("Level"), 3);
    // Two rings bought (1 -> 3), the merge and the placement on the spline (4), the speed step (5), play (6).
    EXPECT_EQ(r.IntPref("Tutorial"), 6);
    EXPECT_EQ(r.IntPref("RingLevel"), 3);
    EXPECT_EQ(r.IntPref("SpeedLevel"), 2);
    EXPECT_NEAR(r.FloatPref("RingSpeed"), 4.1f, 1e-4f);
    // The merged ring (version two) rides a container of the spline; the slots are empty again.
    int onSpline = 0;
    for (int i = 1; i <= 10; ++i) onSpline += r.IntPref("Ring Container " + std::to_string(i)) == 2;
    EXPECT_EQ(onSpline, 1);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(r.IntPref("Merge Slot " + std::to_string(i), 0), 0) << i;
    // The purchases came out of the first level's earnings (Ring 20 + 30, Speed 30), and the second level earned
    // more than they cost.
    EXPECT_GT(r.FloatPref("TotalCurrency"), kTutorialPurchases + 10);
}

}  // namespace
}  // namespace e2e
