#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/ContentErrors.h"
#include "platform/core/Fields.h"

namespace platform {

// Settings of the whole game, from content/project.json; keys left out keep the defaults below:
//   {"defaultEase": "OutQuad", "targetResolution": {"width": 1080, "height": 1920},
//    "defaultScene": "Loader", "targetFrameRate": 60, "deepLinkSchemes": ["instagram"],
//    "profileLink": "instagram://user?username=...", "developerTools": false}
struct ProjectSettings {
    struct Resolution {
        int width = 1080;
        int height = 1920;
        void Fields(FieldVisitor& f) {
            f("width", width);
            f("height", height);
        }
    };

    std::string defaultEase = "OutQuad";  // ease of tweens that set none (the motion module reads the name)
    Resolution targetResolution;          // reference layout of the UI canvas
    std::string defaultScene;             // first scene of a run; empty: the first scene of the build list
    int targetFrameRate = 60;
    // Link schemes of the game's own that may be opened besides http and https.
    std::vector<std::string> deepLinkSchemes;
    // The studio's profile link opened by the profile button.
    std::string profileLink;
    // The developer tools (tuning page button, window overlay) in every level; off for players (--dev turns them on
    // for one run).
    bool developerTools = false;

    void Fields(FieldVisitor& f) {
        f("defaultEase", defaultEase);
        f("targetResolution", targetResolution);
        f("defaultScene", defaultScene);
        f("targetFrameRate", targetFrameRate);
        f("deepLinkSchemes", deepLinkSchemes);
        f("profileLink", profileLink);
        f("developerTools", developerTools);
    }

    // Nothing, after adding the problems to `errors`, when the file is missing or wrong.
    static std::optional<ProjectSettings> Load(const std::filesystem::path& contentRoot, ContentErrors& errors);
    static constexpr const char* kFile = "project.json";
};

}  // namespace platform
