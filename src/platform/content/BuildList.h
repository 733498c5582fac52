#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentErrors.h"

namespace platform {

// The ordered scenes of the build, from content/build.json: {"scenes": ["Loader", "Menu", "Level 1", ...]}.
// The first two are not levels; the level scenes follow.
class BuildList {
public:
    BuildList() = default;
    explicit BuildList(std::vector<std::string> scenes) : scenes_(std::move(scenes)) {}

    // Nothing, after adding the problems to `errors`, when the file is missing or wrong.
    static std::optional<BuildList> Load(const std::filesystem::path& contentRoot, ContentErrors& errors);
    static constexpr const char* kFile = "build.json";

    const std::vector<std::string>& scenes() const { return scenes_; }
    int count() const { return static_cast<int>(scenes_.size()); }
    bool Contains(std::string_view name) const { return IndexOf(name) >= 0; }
    int IndexOf(std::string_view name) const;

private:
    std::vector<std::string> scenes_;
};

}  // namespace platform
