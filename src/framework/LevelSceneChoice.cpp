/*
 * Maps an ever-growing level number onto a fixed set of level scenes. The shorter For overloads
 * work out how many level scenes there are and pass it to the three-argument one, which does the
 * arithmetic.
 */
#include "framework/LevelSceneChoice.h"

#include "platform/content/BuildList.h"

int LevelSceneChoice::LevelScenesOf(const platform::BuildList& buildList) {
    if (buildList.marksLevels()) return static_cast<int>(buildList.levels().size());
    return buildList.count() - kScenesBeforeLevels;
}

LevelSceneChoice LevelSceneChoice::For(int level, const platform::BuildList& buildList) {
    return For(level, buildList.count(), LevelScenesOf(buildList));
}

LevelSceneChoice LevelSceneChoice::For(int level, int sceneCount) {
    return For(level, sceneCount, sceneCount - kScenesBeforeLevels);
}

LevelSceneChoice LevelSceneChoice::For(int level, int sceneCount, int levelSceneCount) {
    LevelSceneChoice c;
    c.level = level < 1 ? 1 : level;  // no scene "Level -5": the level flow reads a stored level below 1 as 1
    c.sceneCount = sceneCount;
    c.levelSceneCount = levelSceneCount;
    // Must precede the modulo, which would divide by zero when there are no level scenes.
    if (!c.valid()) return c;
    c.remainder = c.level % c.levelSceneCount;
    // With 5 level scenes, level 12 leaves 2 and plays scene 2; level 10 leaves 0, which stands
    // for scene 5.
    c.sceneNumber = c.remainder != 0 ? c.remainder : c.levelSceneCount;
    return c;
}

std::string LevelSceneChoice::SceneName() const { return "Level " + std::to_string(sceneNumber); }

std::string LevelSceneChoice::CheckLine() const {
    return std::string(wrappedToLast() ? "Check 1" : "Check 2") + ": Real Level - " + std::to_string(sceneNumber) +
           " , Scene Count - " + std::to_string(sceneCount);
}
