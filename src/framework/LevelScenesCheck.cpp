/*
 * Compares the build list with what LevelSceneChoice would play, in both directions, and adds each
 * mismatch to the errors. The first loop looks for chosen scenes that are absent or unmarked, the
 * second for marked scenes that are never chosen.
 */
#include "framework/LevelScenesCheck.h"

#include <string>

#include "framework/LevelSceneChoice.h"
#include "platform/content/BuildList.h"
#include "platform/content/ContentErrors.h"

void LevelScenesCheck::Run(const platform::BuildList& list, platform::ContentErrors& errors) {
    const char* file = platform::BuildList::kFile;
    const std::string where = list.marksLevels() ? "/levels" : "/scenes";
    const int k = LevelSceneChoice::LevelScenesOf(list);
    if (k <= 0) {
        errors.Add(file, where, "no level scenes: the level flow has nothing to play");
        return;
    }
    // One pass over 1 to k is enough, because higher levels repeat the same scenes.
    for (int n = 1; n <= k; ++n) {
        const std::string name = LevelSceneChoice::For(n, list).SceneName();
        if (!list.Contains(name))
            errors.Add(file, where, "the scene choice plays \"" + name + "\" for level " + std::to_string(n) +
                                        ", which the build list does not hold");
        else if (list.marksLevels() && !list.IsLevel(name))
            errors.Add(file, where, "the scene choice plays \"" + name + "\" for level " + std::to_string(n) +
                                        ", which is not marked as a level");
    }
    const std::string last = "\"Level " + std::to_string(k) + "\"";
    for (size_t i = 0; i < list.levels().size(); ++i) {
        const std::string& name = list.levels()[i];
        bool played = false;
        // With "Level 1", "Level 2" and "Level 4" marked, k is 3: the loop above reports "Level
        // 3", and this one reports "Level 4" at index 2.
        for (int n = 1; n <= k && !played; ++n) played = name == "Level " + std::to_string(n);
        if (!played)
            errors.Add(file, "/levels/" + std::to_string(i),
                       "level \"" + name + "\" is never played: the scene choice plays \"Level 1\" to " + last);
    }
}
