#include "framework/LevelSceneChoice.h"

LevelSceneChoice LevelSceneChoice::For(int level, int sceneCount) {
    LevelSceneChoice c;
    c.level = level < 1 ? 1 : level;  // no scene "Level -5": the level flow reads a stored level below 1 as 1
    c.sceneCount = sceneCount;
    c.levelSceneCount = sceneCount - kScenesBeforeLevels;
    if (!c.valid()) return c;
    c.remainder = c.level % c.levelSceneCount;
    c.sceneNumber = c.remainder != 0 ? c.remainder : c.levelSceneCount;
    return c;
}

std::string LevelSceneChoice::SceneName() const { return "Level " + std::to_string(sceneNumber); }

std::string LevelSceneChoice::CheckLine() const {
    return std::string(wrappedToLast() ? "Check 1" : "Check 2") + ": Real Level - " + std::to_string(sceneNumber) +
           " , Scene Count - " + std::to_string(sceneCount);
}
