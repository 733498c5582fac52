#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// Reads a whole file, refusing one larger than `maxBytes` before reading any of it: a runaway file (a mutated scene
// of 100 MB) fails at once with its size named instead of parsing for a minute. On failure `error` says why, without
// the file's name: "file not found or unreadable", or "is 129.0 MB (135266304 bytes), over the 8 MB a content file may hold".
bool ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes, const char* whatItIs,
                   std::string& out, std::string& error);

// "8 MB", "129.0 MB", "512 bytes": a size for messages.
std::string DescribeSize(std::uintmax_t bytes);

}  // namespace platform
