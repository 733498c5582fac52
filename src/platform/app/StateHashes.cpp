#include "platform/app/StateHashes.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>

#include "platform/content/JsonDump.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

namespace {
// FNV-1a, 64 bits: the same text always gives the same hash, on every machine.
void Mix(uint64_t& h, const std::string& text) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
}
}  // namespace

uint64_t StateHashes::HashOf(World& world) {
    uint64_t h = 14695981039346656037ull;
    for (SceneObject* root : world.RootObjects()) Mix(h, JsonDump::Object(*root, true, -1));
    return h;
}

void StateHashes::Sample(World& world, double time) {
    // Frame times are float steps summed in double: allow their rounding error, as the stop condition does.
    if (time + 1e-6 < static_cast<double>(next_)) return;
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
