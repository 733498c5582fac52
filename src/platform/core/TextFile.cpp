/*
 * Loads a file in chunks under a size cap and words sizes for its error messages. The cap is
 * tested twice, against the reported size before opening and against the bytes actually read.
 */
#include "platform/core/TextFile.h"

#include <fmt/format.h>

#include <fstream>

namespace platform {

std::string DescribeSize(std::uintmax_t bytes) {
    constexpr std::uintmax_t kMB = 1024 * 1024;
    if (bytes < kMB) return fmt::format("{} bytes", bytes);
    if (bytes % kMB == 0) return fmt::format("{} MB", bytes / kMB);
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / kMB);
}

bool ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes, const char* whatItIs,
                   std::string& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "file not found or unreadable";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A failed size query is not an error here, since the loop below still enforces the cap.
    if (!ec && size > maxBytes) {
        error = "is " + DescribeSize(size) + " (" + std::to_string(size) + " bytes), over the " + DescribeSize(maxBytes) +
                " " + whatItIs + " may hold";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "file not found or unreadable";
        return false;
    }
    // The file may have grown since its size was taken: read no more than the cap allows.
    std::string text;
    if (!ec) text.reserve(static_cast<size_t>(size));
    char chunk[64 * 1024];
    // The final short read sets the stream's fail state but still delivers bytes, so gcount
    // decides: 100000 bytes arrive as 65536 and 34464.
    while (in.read(chunk, sizeof chunk), in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            error = "is over the " + DescribeSize(maxBytes) + " " + whatItIs + " may hold";
            return false;
        }
    }
    // Reaching the end of the file does not set bad; a real read error does.
    if (in.bad()) {
        error = "file not found or unreadable";
        return false;
    }
    // Assigned only on success, so a failed read leaves out untouched.
    out = std::move(text);
    return true;
}

}  // namespace platform
