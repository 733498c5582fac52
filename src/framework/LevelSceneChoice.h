#pragma once
#include <string>

// Which level scene plays a level number. The build list starts with two scenes that are not levels; the K level
// scenes after them ("Level 1" ... "Level K") repeat in turn as the level number grows: levels 1..K play scenes
// 1..K, level K + 1 plays scene 1 again, and every multiple of K plays scene K.
struct LevelSceneChoice {
    static constexpr int kScenesBeforeLevels = 2;

    int level = 1;
    int sceneCount = 0;       // C: scenes in the build list
    int levelSceneCount = 0;  // K = C - 2
    int remainder = 0;        // level mod K
    int sceneNumber = 0;      // n

    // False when the build list holds no level scenes (K of 0 or less); the other results are then meaningless.
    bool valid() const { return levelSceneCount > 0; }
    // True when the level landed on a multiple of K (remainder 0), so the last level scene plays.
    bool wrappedToLast() const { return remainder == 0; }
    // "Level " followed by the scene number.
    std::string SceneName() const;
    // The developer line of the next-level load: "Check 1: ..." for a remainder of 0, else "Check 2: ...".
    std::string CheckLine() const;

    // A level below 1 counts as level 1.
    static LevelSceneChoice For(int level, int sceneCount);
};
