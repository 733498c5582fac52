// The merge runner through the real game, from a fresh data folder on its first level: coins picked up at the start
// pay for two objects, which are merged and the result chosen for the run; steered past the obstacles the character
// reaches the finish. Left alone, it runs into the first obstacle.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/GameRun.h"

namespace e2e {
namespace {

// The first merge-runner level's scene: levels are named by their place in the level list.
std::string FirstMergeRunnerScene() {
    std::ifstream in(std::string(PR_SOURCE_DIR) + "/tools/levels/levels.json");
    const nlohmann::json levels = nlohmann::json::parse(in)["levels"];
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].value("mode", "runner") == "mergeRunner") return "Level " + std::to_string(i + 1);
    return "";
}

// Where the tray's holders appear on the 540 x 960 headless screen: four slots along the bottom and the run pad right
// above them (tools/levels/MergeRunnerComposer.h places them in front of the camera).
constexpr ScreenPoint kSlot1{73, 82}, kSlot2{204, 82};
constexpr ScreenPoint kRunPadOverSlot2{204, 191};
const std::string kBuyBlocks = "Canvas/SafeArea/BuyButtons/BuyBlocksButton";
const std::string kStart = "Canvas/SafeArea/StartPanel/StartArea";
constexpr double kToTheFinish = 36;  // 160 units at 5 per second, and the completed panel

class MergeRunnerRunTest : public ::testing::Test {
protected:
    GameRun game;
    std::string scene = FirstMergeRunnerScene();
    void SetUp() override { ASSERT_FALSE(scene.empty()) << "no merge-runner level in the level list"; }
};

TEST_F(MergeRunnerRunTest, BuyMergeChooseSteerAndReachTheFinish) {
    Script s;
    s.Press(0.5, kStart)
        .Press(4.5, kBuyBlocks)   // 5 of the first 25 coins
        .Press(5.0, kBuyBlocks)   // 10 more
        .Drag(5.6, kSlot1, kSlot2, 0.5, 5)
        .Drag(6.8, kSlot2, kRunPadOverSlot2, 0.4, 4)
        .Drag(8.0, {270, 560}, {470, 560}, 0.4, 4);  // two units right, clear of the obstacles in the middle
    RunResult r = game.Run(s, kToTheFinish, {"--scene", scene});
    ASSERT_TRUE(r.ok()) << r.Describe();
    EXPECT_EQ(r.scene(), scene);
    EXPECT_EQ(r.panel(), "LevelCompletedPanel") << r.Describe();
    EXPECT_EQ(r.IntPref("BlocksLevel"), 3);
    // The merged object (blocks, version two) sits on the second slot, which holds the choice for the run.
    EXPECT_EQ(r.StringPref("MergeSlot 1"), "0,0");
    EXPECT_EQ(r.StringPref("MergeSlot 2"), "1,2");
    EXPECT_EQ(r.IntPref("MergeSlot 20"), 1);
    // The wallet started empty: the coins paid for the two objects (15) and the run earned more on top.
    EXPECT_GT(r.FloatPref("TotalCurrency"), 25);
    EXPECT_EQ(r.IntPref("Level"), 2);
    EXPECT_EQ(r.CountLog("rror"), 0) << r.log;
}

TEST_F(MergeRunnerRunTest, LeftAloneTheCharacterRunsIntoTheFirstObstacleAndTheLevelIsLost) {
    Script s;
    s.Press(0.5, kStart);
    RunResult r = game.Run(s, 14, {"--scene", scene});
    ASSERT_TRUE(r.ok()) << r.Describe();
    EXPECT_EQ(r.panel(), "GameOverPanel") << r.Describe();
    EXPECT_EQ(r.IntPref("Level"), 1);
    EXPECT_GE(r.FloatPref("TotalCurrency"), 25);  // the coins on the way are banked
    EXPECT_EQ(r.CountLog("rror"), 0) << r.log;
}

}  // namespace
}  // namespace e2e
