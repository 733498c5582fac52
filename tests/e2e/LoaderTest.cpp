// The loader scene sends the player to the scene of the stored level: Level 1 on a fresh start, and the level
// number wrapped over the ten level scenes later on.
#include <gtest/gtest.h>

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
    EXPECT_EQ(r.IntPref("Tutorial", -1), 0);
    EXPECT_EQ(r.FloatPref("Version"), 1.0f);
    EXPECT_EQ(r.StringPref("Sound"), "Enabled");
    EXPECT_EQ(r.CountLog("could not be loaded"), 0) << r.log;
}

TEST(LoaderTest, TheStoredLevelChoosesTheSceneAndWrapsOverTheLevelScenes) {
    struct Case {
        int level;
        const char* scene;
    };
    // Twelve level scenes: the ten runner levels and two merge-runner levels.
    for (Case c : {Case{2, "Level 2"}, Case{12, "Level 12"}, Case{13, "Level 1"}, Case{24, "Level 12"}, Case{27, "Level 3"}}) {
        GameRun game;
        {
            platform::PreferenceStore store((game.dataDir() / std::string(platform::PreferenceStore::kFileName)).string());
            store.SetFloat("Version", 1);
            store.SetInt("Level", c.level);
            store.SetInt("Tutorial", 1);
            ASSERT_TRUE(store.Save());
        }
        RunResult r = game.Run(Script(), 0.5);
        ASSERT_TRUE(r.ok()) << r.Describe();
        EXPECT_EQ(r.scene(), c.scene) << "level " << c.level;
        EXPECT_EQ(r.IntPref("Level"), c.level);
    }
}

}  // namespace
}  // namespace e2e
