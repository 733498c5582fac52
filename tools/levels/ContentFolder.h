#pragma once
// Read access to the game's content folder for the generator: templates and data assets by name (anywhere under
// their folder, like the asset database finds them), and whole files by their path.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace levels {

class ContentFolder {
public:
    explicit ContentFolder(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    std::optional<std::string> Template(const std::string& name) const { return FindIn("templates", name); }
    std::optional<std::string> Asset(const std::string& name) const { return FindIn("assets", name); }
    // A file by its path relative to the root.
    std::optional<std::string> Read(const std::string& relative) const;
    // Names of every template, sorted.
    std::vector<std::string> TemplateNames() const;

private:
    std::optional<std::string> FindIn(const char* folder, const std::string& name) const;
    std::filesystem::path root_;
};

}  // namespace levels
