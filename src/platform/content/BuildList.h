#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentErrors.h"

namespace platform {

// The ordered scenes of the build, from content/build.json:
//   {"scenes": ["Loader", "Menu", "Level 1", ...], "levels": ["Level 1", ...]}
// "levels" marks which of the scenes are levels (each one listed in "scenes"); a list without it marks none, and the
// game decides what that means.
class BuildList {
public:
    BuildList() = default;
    explicit BuildList(std::vector<std::string> scenes) : scenes_(std::move(scenes)) {}
    BuildList(std::vector<std::string> scenes, std::vector<std::string> levels)
        : scenes_(std::move(scenes)), levels_(std::move(levels)), marksLevels_(true) {}

    // Nothing, after adding the problems to `errors`, when the file is missing or wrong.
    static std::optional<BuildList> Load(const std::filesystem::path& contentRoot, ContentErrors& errors);
    static constexpr const char* kFile = "build.json";

    const std::vector<std::string>& scenes() const { return scenes_; }
    int count() const { return static_cast<int>(scenes_.size()); }
    bool Contains(std::string_view name) const { return IndexOf(name) >= 0; }
    int IndexOf(std::string_view name) const;

    // True when the list says which scenes are levels; levels() are then the marked scenes.
    bool marksLevels() const { return marksLevels_; }
    const std::vector<std::string>& levels() const { return levels_; }
    bool IsLevel(std::string_view name) const;

private:
    std::vector<std::string> scenes_;
    std::vector<std::string> levels_;
    bool marksLevels_ = false;
};

}  // namespace platform
