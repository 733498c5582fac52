#pragma once
// The content check's rule for the build list: the scene choice plays "Level 1" ... "Level K" for the K level scenes,
// so each of those must be in the list (and marked, when the list marks levels), and every marked scene must be one
// of them.
namespace platform {
class BuildList;
class ContentErrors;
}  // namespace platform

struct LevelScenesCheck {
    static void Run(const platform::BuildList& buildList, platform::ContentErrors& errors);
};
