/*
 * Walks the folder recursively, sorts the relative file names, then folds each name and its bytes
 * into one running 64-bit hash. Each file continues from the previous value, so order matters.
 */
#include "platform/app/ContentHash.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/app/RecordingWriter.h"

namespace fs = std::filesystem;

namespace platform {

bool ContentHash::Of(const std::string& folder, uint64_t& hash, std::string& error) {
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), folder, ec).generic_string());
    if (ec) {
        error = folder + ": cannot read the content folder (" + ec.message() + ")";
        return false;
    }
    // Directory iteration order is unspecified; sorting makes equal folders hash equally.
    std::sort(files.begin(), files.end());
    hash = 14695981039346656037ull;
    std::vector<char> buf(1 << 16);
    for (const std::string& name : files) {
        // The zero byte ends the name: file "a" holding "bc" and file "ab" holding "c" would
        // otherwise feed the same bytes.
        hash = RecordingWriter::Hash(name + '\0', hash);
        std::ifstream f(fs::path(folder) / name, std::ios::binary);
        if (!f) {
            error = folder + "/" + name + ": cannot read the content file";
            return false;
        }
        // The last, short read fails but still has a count above zero, so its bytes are hashed
        // too.
        while (f.read(buf.data(), static_cast<std::streamsize>(buf.size())) || f.gcount() > 0) {
            for (std::streamsize i = 0; i < f.gcount(); ++i) {
                hash ^= static_cast<unsigned char>(buf[static_cast<size_t>(i)]);
                hash *= 1099511628211ull;
            }
        }
    }
    return true;
}

}  // namespace platform
