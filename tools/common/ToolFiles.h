#pragma once
// File helpers shared by the content tools.
#include <filesystem>
#include <optional>
#include <string>

namespace tool_files {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& p);

// content/<folder>/**/<name>.json: templates and assets sit anywhere under their folder, named by their file name.
std::optional<std::string> FindContentFile(const std::filesystem::path& root, const char* folder, const std::string& name);

// Writes beside the file and renames over it, so a failed write leaves the old file whole. Prints what failed to
// stderr and returns false.
bool WriteReplacing(const std::filesystem::path& file, const std::string& text);

}  // namespace tool_files
