/*
 * Collects world hashes along a run and writes them out as text. Sample compares the run's time
 * with the next second due and stores what HashOf returns, which starts from a fresh hasher, so no
 * sample depends on an earlier one.
 */
#include "platform/app/StateHashes.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>

#include "platform/app/StateHasher.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

uint64_t StateHashes::HashOf(World& world) {
    StateHasher h;
    for (SceneObject* root : world.RootObjects()) h.Object(*root);
    return h.hash();
}

void StateHashes::Sample(World& world, double time) {
    // Frame times are float steps summed in double: allow their rounding error, as the stop condition does.
    if (time + 1e-6 < static_cast<double>(next_)) return;
    // A frame jumping from 0.9 to 3.2 stores one entry, for second 1, and next_ moves on to 4.
    entries_.push_back({next_, HashOf(world)});
    while (time + 1e-6 >= static_cast<double>(next_)) ++next_;
}

bool StateHashes::Write(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::trunc);
    for (const Entry& e : entries_) {
        char line[64];
        std::snprintf(line, sizeof line, "%ld %016" PRIx64 "\n", e.second, e.hash);
        out << line;
    }
    out.flush();
    if (!out) {
        error = path + ": cannot write the state hashes";
        return false;
    }
    return true;
}

}  // namespace platform
