#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The preference store's files as they were when a recording began, copied beside the recording (COPY and, when the
// store had an unmerged journal, COPY-wal), and put in place again for a replay.
class StoreCopy {
public:
    // Copies `storeFile` (and its -wal) to `copy`; `hash` is empty when there was no store yet.
    static bool Take(const std::string& storeFile, const std::string& copy, std::optional<uint64_t>& hash,
                     std::string& error);
    // Puts the copy in place as `storeFile`, after checking it is the store the recording began with.
    static bool Restore(const std::string& copy, uint64_t expectedHash, const std::string& storeFile,
                        std::string& error);
    // Hash of the store's files (the database, then its journal if any).
    static bool HashOf(const std::string& storeFile, uint64_t& hash, std::string& error);
};

}  // namespace platform
