#pragma once
#include <filesystem>

#include "platform/content/ContentErrors.h"

namespace platform {

// Checks a whole content folder: the build list and project settings, every scene, every template and every asset
// file. Scenes and templates are built in a scratch world with the classes registered in this program and then
// destroyed before anything wakes, so no game code runs but constructors. Returns every problem found.
class ContentCheck {
public:
    struct Counts {
        int scenes = 0;
        int templates = 0;
        int assets = 0;
    };
    static ContentErrors Run(const std::filesystem::path& contentRoot, Counts* counts = nullptr);
};

}  // namespace platform
