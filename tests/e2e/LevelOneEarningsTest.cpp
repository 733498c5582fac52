// Skill pays on the first level: a run steered into its coins and around its obstacles earns clearly more than a run
// with no input at all, and both finish and pay for the second level's tutorial purchases.
#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "e2e/LevelScripts.h"

namespace e2e {
namespace {

// Two rings and one ring-speed step on Level 2 (20 + 30 + 30).
constexpr float kTutorialPurchases = 80;

TEST(LevelOneEarningsTest, ASteeredRunEarnsClearlyMoreThanAnIdleOne) {
    Script idle, steered;
    idle.Press(0.5, kStartArea);
    SteerLevelOne(steered, 0);
    float earned[2] = {0, 0};
    double ended[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        GameRun game;
        RunResult r = game.Run(i == 0 ? idle : steered, kLevelOneSeconds);
        ASSERT_TRUE(r.ok()) << r.Describe();
        EXPECT_EQ(r.panel(), "LevelCompletedPanel") << (i == 0 ? "idle" : "steered") << "\n" << r.Describe();
        earned[i] = r.FloatPref("TotalCurrency");
        EXPECT_GT(earned[i], kTutorialPurchases + 10) << (i == 0 ? "idle" : "steered");
    }
    RecordProperty("idleCoins", static_cast<int>(earned[0]));
    RecordProperty("steeredCoins", static_cast<int>(earned[1]));
    EXPECT_GT(earned[1], earned[0] * 1.4f) << "idle " << earned[0] << ", steered " << earned[1];
}

}  // namespace
}  // namespace e2e
