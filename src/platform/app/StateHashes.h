#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class World;

// A hash of the whole world (every root object with its children, components and fields, see StateHasher) at each whole second of game time, for checking that two runs of the same inputs and seed are the same run.
// Written as one "SECONDS HASH" line per sample.
class StateHashes {
public:
    // Called after every frame: samples once each time the run's time passes a whole second.
    void Sample(World& world, double time);
    bool Write(const std::string& path, std::string& error) const;
    static uint64_t HashOf(World& world);

    struct Entry {
        long second;
        uint64_t hash;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    long next_ = 1;
};

}  // namespace platform
