/*
 * Looks up content files under one root folder, handing the reading and the search by name to
 * tool_files. TemplateNames walks the templates folder itself.
 */
#include "levels/ContentFolder.h"

#include "common/ToolFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace levels {

std::optional<std::string> ContentFolder::Read(const std::string& relative) const {
    return tool_files::ReadWholeFile(root_ / relative);
}

std::optional<std::string> ContentFolder::FindIn(const char* folder, const std::string& name) const {
    return tool_files::FindContentFile(root_, folder, name);
}

std::vector<std::string> ContentFolder::TemplateNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    fs::path dir = root_ / "templates";
    // A missing folder gives an empty list, not an exception.
    if (!fs::is_directory(dir, ec)) return names;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory iteration has no fixed order, so sorting keeps the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace levels
