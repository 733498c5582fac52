/*
 * Looks for a folder beside the running program, found through the Linux link /proc/self/exe, and
 * returns the fallback unchecked when the link or the folder is missing.
 */
#include "platform/app/GameInfo.h"

#include <filesystem>

namespace platform {

std::string ContentDirNextToProgram(const std::string& relative, const std::string& fallback) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path candidate = (exe.parent_path() / relative).lexically_normal();
        if (std::filesystem::is_directory(candidate)) return candidate.string();
    }
    return fallback;
}

}  // namespace platform
