/*
 * Collects a run's state into one JSON text and puts it in a file. Build takes fixed fields from
 * the world's clock and the preference entries, then calls the contributors in the order they were
 * added. Write gets its text from Build and goes through a temporary file beside the target.
 */
#include "platform/app/StateDump.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform {

std::string StateDump::Build(platform::World& world, platform::PreferenceStore& prefs, const std::string& sceneName) const {
    using nlohmann::json;
    json j;
    j["scene"] = sceneName;
    j["frame"] = world.time().frameCount();
    j["time"] = world.time().time();
    j["unscaledTime"] = world.time().unscaledTime();
    j["timeScale"] = world.time().timeScale();
    json p = json::object();
    for (const platform::PrefEntry& e : prefs.Entries()) {
        json v;
        v["type"] = std::string(platform::PreferenceStore::TypeName(e.Type()));
        std::visit([&](const auto& x) { v["value"] = x; }, e.value);
        p[e.key] = v;
    }
    j["prefs"] = p;
    for (const auto& [field, c] : contributors_) {
        // Parsing runs with exceptions off, so malformed contributor text turns into a null field
        // and the rest of the dump survives. A contributor that reuses a name, even "scene",
        // replaces the earlier value.
        json parsed = json::parse(c(world), nullptr, false);
        j[field] = parsed.is_discarded() ? json(nullptr) : parsed;
    }
    return j.dump(2);
}

bool StateDump::Write(const std::string& path, platform::World& world, platform::PreferenceStore& prefs,
                      const std::string& sceneName, std::string& error) const {
    std::string text = Build(world, prefs, sceneName);
    std::string tmp = path + ".tmp";
    {
        // The stream lives only in this block, so the file is closed before the rename.
        std::ofstream f(tmp, std::ios::trunc);
        if (!f) {
            error = path + ": cannot write the dump";
            return false;
        }
        f << text << '\n';
        if (!f.good()) {
            error = path + ": write failed";
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot move the dump into place";
        return false;
    }
    return true;
}

}  // namespace platform
