#pragma once
// Internal to the content module: reading JSON content files. Includes nlohmann-json; keep it out of public headers.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/content/ContentErrors.h"

namespace platform::content {

using Json = nlohmann::json;

// Parses content JSON. Comments are allowed; a key given twice in one object is an error (the second would
// silently win otherwise). Malformed text is reported with its line and column.
std::optional<Json> ParseJson(std::string_view text, std::string_view file, ContentErrors& errors);

// The largest content file read: far above any shipped one, small enough to fail fast on a runaway file.
constexpr std::uintmax_t kMaxFileBytes = 8 * 1024 * 1024;

// Reads a whole file; false, with the reason in `error`, when it cannot be read or is over kMaxFileBytes.
bool ReadTextFile(const std::filesystem::path& path, std::string& out, std::string& error);

// Reads and parses a file under the content root; `relative` names it in messages.
std::optional<Json> LoadJsonFile(const std::filesystem::path& root, const std::string& relative, ContentErrors& errors);

// One JSON-pointer step: "~" and "/" escaped.
std::string PathKey(std::string_view parentPath, std::string_view key);
std::string PathIndex(std::string_view parentPath, size_t index);

// "a number", "a string", ... for messages.
const char* KindOf(const Json& v);

// Relative path with forward slashes, for messages.
std::string RelativeLabel(const std::filesystem::path& root, const std::filesystem::path& file);

}  // namespace platform::content
