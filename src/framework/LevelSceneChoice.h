#pragma once
#include <string>

namespace platform {
class BuildList;
}

// Which level scene plays a level number. The build list marks K of its scenes as levels ("Level 1" ... "Level K");
// they repeat in turn as the level number grows: levels 1..K play scenes 1..K, level K + 1 plays scene 1 again, and
// every multiple of K plays scene K. Other scenes (the loader, menus, mode scenes) are not counted. A build list
// without marks holds two scenes that are not levels first, and every scene after them is a level.
struct LevelSceneChoice {
    static constexpr int kScenesBeforeLevels = 2;

    int level = 1;
    int sceneCount = 0;       // C: scenes in the build list
    int levelSceneCount = 0;  // K: the scenes marked as levels (C - 2 for a list without marks)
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
    static LevelSceneChoice For(int level, const platform::BuildList& buildList);
    static LevelSceneChoice For(int level, int sceneCount, int levelSceneCount);
    // For a build list without level marks: K = C - 2.
    static LevelSceneChoice For(int level, int sceneCount);
    // K of a build list.
    static int LevelScenesOf(const platform::BuildList& buildList);
};
