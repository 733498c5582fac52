/*
 * Finds, reads and replaces whole files for the tools; a search without a match gives nullopt, and
 * the old file is replaced only once the new text is fully written.
 */
#include "common/ToolFiles.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace tool_files {

std::optional<std::string> ReadWholeFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    // An empty file gives an empty string, not nullopt.
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::string> FindContentFile(const fs::path& root, const char* folder, const std::string& name) {
    fs::path dir = root / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return std::nullopt;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().filename() == name + ".json") return ReadWholeFile(e.path());
    return std::nullopt;
}

bool WriteReplacing(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        // Flushing brings out buffered write errors, such as a full disk, before the stream is
        // tested.
        out.flush();
        if (!out) {
            std::cerr << tmp.string() << ": cannot write\n";
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    // The block above has closed the stream, so a finished file is renamed.
    fs::rename(tmp, file, ec);
    if (ec) {
        std::cerr << file.string() << ": cannot replace: " << ec.message() << "\n";
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return false;
    }
    return true;
}

}  // namespace tool_files
