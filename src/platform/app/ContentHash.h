#pragma once
#include <cstdint>
#include <string>

namespace platform {

// One hash of every file of a content folder (names and bytes, in name order): two folders with the same hash run
// the same game, so a recording is only replayed on the content it was made with.
class ContentHash {
public:
    // False with `error` when the folder cannot be read.
    static bool Of(const std::string& folder, uint64_t& hash, std::string& error);
};

}  // namespace platform
