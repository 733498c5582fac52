// The loader scene sends the player to the scene of the stored level: Level 1 on a fresh start, and the level
// number wrapped over the level scenes later on.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/GameRun.h"
#include "platform/prefs/PreferenceStore.h"

namespace e2e {
namespace {

TEST(LoaderTest, AFreshStartOpensLevelOneOnItsStartPanel) {
    GameRun game;
    RunResult r = game.Run(Script(), 1.0);
    ASSERT_TRUE(r.ok()) << r.Describe();
    EXPECT_EQ(r.scene(), "Level 1");
    EXPECT_EQ(r.IntPref("Level"), 1);
    // The fallback of -1 differs from the expected 0, so the check passes on a stored value and
    // not on a missing key.
    EXPECT_EQ(r.IntPref("Tutorial", -1), 0);
    EXPECT_EQ(r.FloatPref("Version"), 1.0f);
    EXPECT_EQ(r.StringPref("Sound"), "Enabled");
    EXPECT_EQ(r.CountLog("could not be loaded"), 0) << r.log;
}

TEST(LoaderTest, TheStoredLevelChoosesTheSceneAndWrapsOverTheLevelScenes) {
    std::ifstream build(std::string(PR_CONTENT_DIR) + "/build.json");
    const int k = static_cast<int>(nlohmann::json::parse(build)["levels"].size());
    ASSERT_GE(k, 10);
    const std::string last = "Level " + std::to_string(k);
    struct Case {
        int level;
        const char* scene;
    };
    // The expected scene number is (level - 1) % k + 1. With ten scenes, levels 10, 11, 20 and 23
    // open Level 10, Level 1, Level 10 and Level 3. The multiples of k are the edge: a plain level
    // % k would give 0 there.
    for (Case c : {Case{2, "Level 2"}, Case{k, last.c_str()}, Case{k + 1, "Level 1"}, Case{2 * k, last.c_str()},
                   Case{2 * k + 3, "Level 3"}}) {
        GameRun game;
        {
            // The progress has to be on disk before the game starts, so the store is filled, saved
            // and gone by the end of this block.
            platform::PreferenceStore store((game.dataDir() / std::string(platform::PreferenceStore::kFileName)).string());
            store.SetFloat("Version", 1);
            store.SetInt("Level", c.level);
            store.SetInt("Tutorial", 1);
            ASSERT_TRUE(store.Save());
        }
        RunResult r = game.Run(Script(), 0.5);
        ASSERT_TRUE(r.ok()) << r.Describe();
        EXPECT_EQ(r.scene(), c.scene) << "level " << c.level;
        // Wrapping picks the scene and leaves the stored level as it was.
        EXPECT_EQ(r.IntPref("Level"), c.level);
    }
}

}  // namespace
}  // namespace e2e
