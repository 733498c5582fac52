#include <gtest/gtest.h>

#include <limits>

#include "framework/LevelSceneChoice.h"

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
    for (const Case& c : cases) {
        LevelSceneChoice choice = LevelSceneChoice::For(c.level, 12);
        ASSERT_TRUE(choice.valid());
        EXPECT_EQ(choice.levelSceneCount, 10);
        EXPECT_EQ(choice.SceneName(), c.scene) << "level " << c.level;
        EXPECT_EQ(choice.CheckLine(), c.line) << "level " << c.level;
    }
}

TEST(LevelSceneChoiceTest, OneLevelSceneAlwaysPlaysIt) {
    for (int level : {1, 2, 7}) {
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
    for (int level : {0, -5, -10, std::numeric_limits<int>::min()}) {
        LevelSceneChoice choice = LevelSceneChoice::For(level, 12);
        EXPECT_EQ(choice.SceneName(), "Level 1") << level;
    }
    EXPECT_EQ(LevelSceneChoice::For(std::numeric_limits<int>::max(), 12).SceneName(), "Level 7");
}
