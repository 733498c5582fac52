// The ball clicker through the real game: from Level 1's settings panel to the modes screen, into the ball clicker,
// three balls bought, a merge and a tap, and back; the wallet pays the prices and the stored level never moves.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/GameRun.h"
#include "platform/prefs/PreferenceStore.h"

namespace e2e {
namespace {

const std::string kClicker = "Canvas/SafeArea/ClickerGamePlayPanel/";
const std::string kButtons = "Canvas/SafeArea/BallUpgradePanel/Buttons/";
constexpr float kPlanted = 500;

// The prices of the shipped upgrade asset at levels 1, 2, 3...: the formula of the upgrade buttons.
float FormulaPrice(const std::string& asset, int level) {
    std::ifstream in(std::string(PR_CONTENT_DIR) + "/assets/ball_clicker/" + asset + ".json");
    nlohmann::json f = nlohmann::json::parse(in)["fields"];
    float price = f["InitialPrice"].get<float>();
    for (int n = 2; n <= level; ++n)
        price += f["increasePerLevel"].get<float>() + f["increaseOfIncrease"].get<float>() * static_cast<float>(n - 2);
    return price;
}

Script IntoTheClicker() {
    Script s;
    s.Press(0.5, "Canvas/SafeArea/StartPanel/SettingsButton")
        .Press(0.8, "Canvas/SafeArea/SettingsPanel/Card/ModesButton")
        .Press(1.2, "Canvas/SafeArea/Modes/BALL CLICKER")
        .Press(1.6, kButtons + "AddBallUpgradeButton")
        .Press(1.9, kButtons + "AddBallUpgradeButton")
        .Press(2.2, kButtons + "AddBallUpgradeButton")
        .Press(2.5, kButtons + "MergeBallUpgradeButton")
        .Press(3.0, kClicker + "TapArea");
    return s;
}

class BallClickerRunTest : public ::testing::Test {
protected:
    GameRun game;
    void SetUp() override {
        // A fresh data folder as the first run leaves it (Level 1, before the first win), with money planted.
        platform::PreferenceStore store((game.dataDir() / std::string(platform::PreferenceStore::kFileName)).string());
        store.SetFloat("Version", 1);
        store.SetInt("Level", 1);
        store.SetInt("Tutorial", 0);
        store.SetFloat("TotalCurrency", kPlanted);
        ASSERT_TRUE(store.Save());
    }
};

TEST_F(BallClickerRunTest, ThreeBallsAMergeAndATapSpendTheWalletAndLeaveTheLevelAlone) {
    const float prices = FormulaPrice("AddBall", 1) + FormulaPrice("AddBall", 2) + FormulaPrice("AddBall", 3) +
                         FormulaPrice("MergeBall", 1);

    RunResult in = game.Run(IntoTheClicker(), 4.5);
    ASSERT_TRUE(in.ok()) << in.Describe();
    EXPECT_EQ(in.scene(), "Ball Clicker");
    EXPECT_EQ(in.panel(), "ClickerGamePlayPanel");
    ASSERT_TRUE(in.dump.contains("ballClicker")) << in.Describe();
    EXPECT_EQ(in.dump["ballClicker"]["balls"],
              nlohmann::json::parse(R"({"one": 1, "two": 1, "three": 0, "four": 0, "five": 0})"));
    EXPECT_EQ(in.dump["ballClicker"]["freeSlots"], 8);
    EXPECT_FLOAT_EQ(in.FloatPref("TotalCurrency"), kPlanted - prices);
    EXPECT_EQ(in.IntPref("Level", -1), 1);
    EXPECT_EQ(in.IntPref("BallLevel"), 4);
    EXPECT_EQ(in.IntPref("MergeLevel"), 2);
    EXPECT_EQ(in.CountLog("Screen Pressed"), 1) << in.log;
    EXPECT_EQ(in.CountLog("no active UI element"), 0) << in.log;

    // The same again and back to the modes screen: nothing of the mode is kept, the level stays.
    Script back = IntoTheClicker();
    back.Press(4.5, kClicker + "BackButton");
    RunResult out = game.Run(back, 5.0);
    ASSERT_TRUE(out.ok()) << out.Describe();
    EXPECT_EQ(out.scene(), "Modes");
    EXPECT_TRUE(out.dump["ballClicker"].is_null());
    EXPECT_EQ(out.IntPref("Level", -1), 1);
    EXPECT_EQ(out.IntPref("Tutorial", -1), 0);
    EXPECT_LT(out.FloatPref("TotalCurrency"), kPlanted - prices);
}

TEST_F(BallClickerRunTest, TheCommandLineOpensTheModesScreenAndTheBallClickerDirectly) {
    for (const char* scene : {"Modes", "Ball Clicker"}) {
        RunResult r = game.Run(Script(), 0.5, {"--scene", scene});
        ASSERT_TRUE(r.ok()) << r.Describe();
        EXPECT_EQ(r.scene(), scene);
        EXPECT_EQ(r.IntPref("Level", 1), 1);
        EXPECT_FLOAT_EQ(r.FloatPref("TotalCurrency"), kPlanted);
        EXPECT_EQ(r.CountLog("rror"), 0) << r.log;
    }
}

}  // namespace
}  // namespace e2e
