/*
 * Pins down how LevelSceneChoice::For turns an unbounded level number into one of K level scenes,
 * where K comes from the marks of a BuildList or, failing those, from the scene count less two.
 * The level wraps by its remainder over K, and a remainder of zero stands for the last level
 * scene. CheckLine shows which of these two cases was taken, together with the size of the whole
 * list. The remaining tests hold the edges: one level scene, none, levels below one and the ends
 * of the int range.
 */
#include <gtest/gtest.h>

#include <limits>

#include "framework/LevelSceneChoice.h"
#include "platform/content/BuildList.h"

namespace {
// Two scenes that are not levels, then "Level 1" ... "Level n"; marked as levels or, as older lists were, not.
platform::BuildList TwoThenLevels(int n, bool marked) {
    std::vector<std::string> scenes{"Loader", "Gallery"}, levels;
    // Level names start at 1, and the same text goes into both lists, so a mark matches its scene
    // by name. With n = 10 the list has 12 scenes, 10 of them levels.
    for (int i = 1; i <= n; ++i) {
        scenes.push_back("Level " + std::to_string(i));
        levels.push_back(scenes.back());
    }
    // Without marks the choice has to leave out the first two scenes by itself, so both forms must
    // give the same K.
    return marked ? platform::BuildList(scenes, levels) : platform::BuildList(scenes);
}
}  // namespace

TEST(LevelSceneChoiceTest, TwelveScenesWrapOverTenLevelScenes) {
    struct Case {
        int level;
        const char* scene;
        const char* line;
    };
    const Case cases[] = {
        {1, "Level 1", "Check 2: Real Level - 1 , Scene Count - 12"},
        {2, "Level 2", "Check 2: Real Level - 2 , Scene Count - 12"},
        {9, "Level 9", "Check 2: Real Level - 9 , Scene Count - 12"},
        {10, "Level 10", "Check 1: Real Level - 10 , Scene Count - 12"},
        {11, "Level 1", "Check 2: Real Level - 1 , Scene Count - 12"},
        {15, "Level 5", "Check 2: Real Level - 5 , Scene Count - 12"},
        {20, "Level 10", "Check 1: Real Level - 10 , Scene Count - 12"},
        {21, "Level 1", "Check 2: Real Level - 1 , Scene Count - 12"},
        {1000, "Level 10", "Check 1: Real Level - 10 , Scene Count - 12"},
    };
    for (bool marked : {true, false})
        for (const Case& c : cases) {
            // The failure messages below name just the level, so the trace tells which of the two
            // lists was in use.
            SCOPED_TRACE(marked ? "levels marked" : "no marks");
            LevelSceneChoice choice = LevelSceneChoice::For(c.level, TwoThenLevels(10, marked));
            // An invalid choice has no scene to compare, so the case stops here. For a valid one,
            // level 15 gives 15 % 10 = 5 and "Check 2", while 1000 % 10 = 0 gives "Level 10" and
            // "Check 1".
            ASSERT_TRUE(choice.valid());
            EXPECT_EQ(choice.levelSceneCount, 10);
            EXPECT_EQ(choice.SceneName(), c.scene) << "level " << c.level;
            EXPECT_EQ(choice.CheckLine(), c.line) << "level " << c.level;
            // The overload that takes a bare scene count must agree with the list: 12 - 2 = 10
            // level scenes.
            EXPECT_EQ(LevelSceneChoice::For(c.level, 12).SceneName(), c.scene);
        }
}

TEST(LevelSceneChoiceTest, MenusAndModeScenesAreNotCountedAsLevels) {
    // A menu before the levels and a mode scene among them: K stays the three marked levels; the line still names
    // every scene of the list.
    platform::BuildList list({"Loader", "Gallery", "Menu", "Level 1", "Level 2", "Ball Clicker", "Level 3"},
                             {"Level 1", "Level 2", "Level 3"});
    struct Case {
        int level;
        const char* scene;
        const char* line;
    };
    const Case cases[] = {
        {1, "Level 1", "Check 2: Real Level - 1 , Scene Count - 7"},
        {3, "Level 3", "Check 1: Real Level - 3 , Scene Count - 7"},
        {4, "Level 1", "Check 2: Real Level - 1 , Scene Count - 7"},
        {6, "Level 3", "Check 1: Real Level - 3 , Scene Count - 7"},
    };
    // Level 4 gives 4 % 3 = 1 and level 6 gives 0, hence the last level. Taking two off the seven
    // scenes would give K = 5, and "Level 3" stands behind "Ball Clicker", so neither the count
    // nor the position can replace the marks.
    for (const Case& c : cases) {
        LevelSceneChoice choice = LevelSceneChoice::For(c.level, list);
        EXPECT_EQ(choice.levelSceneCount, 3);
        EXPECT_EQ(choice.SceneName(), c.scene) << "level " << c.level;
        EXPECT_EQ(choice.CheckLine(), c.line) << "level " << c.level;
    }
    // Marks that name no level leave nothing to play.
    EXPECT_FALSE(LevelSceneChoice::For(1, platform::BuildList({"Loader", "Menu", "Mode"}, {})).valid());
}

TEST(LevelSceneChoiceTest, OneLevelSceneAlwaysPlaysIt) {
    for (int level : {1, 2, 7}) {
        // Three scenes leave K = 3 - 2 = 1. A remainder over 1 is zero for 1, 2 and 7 alike, so
        // each of them takes the branch of the last scene.
        LevelSceneChoice choice = LevelSceneChoice::For(level, 3);
        EXPECT_EQ(choice.SceneName(), "Level 1");
        EXPECT_TRUE(choice.wrappedToLast());
    }
}

TEST(LevelSceneChoiceTest, NoLevelScenesIsInvalidInsteadOfDividingByZero) {
    for (int count : {0, 1, 2}) {
        LevelSceneChoice choice = LevelSceneChoice::For(5, count);
        EXPECT_FALSE(choice.valid()) << count;
        EXPECT_EQ(choice.sceneNumber, 0);
    }
}

TEST(LevelSceneChoiceTest, LevelsBelowOnePlayTheFirstSceneAndTheLargestWraps) {
    // -10 is a multiple of K = 10, so the remainder alone would pick "Level 10"; levels below one
    // have to be caught before the wrap. The smallest int is here because it has no positive
    // counterpart to negate to.
    for (int level : {0, -5, -10, std::numeric_limits<int>::min()}) {
        LevelSceneChoice choice = LevelSceneChoice::For(level, 12);
        EXPECT_EQ(choice.SceneName(), "Level 1") << level;
    }
    // 2147483647 % 10 = 7, reached without stepping past the largest int.
    EXPECT_EQ(LevelSceneChoice::For(std::numeric_limits<int>::max(), 12).SceneName(), "Level 7");
}
