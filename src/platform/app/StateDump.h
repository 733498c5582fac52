#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {
class World;
class PreferenceStore;
}  // namespace platform

namespace platform {

// The final state of a run as JSON: active scene, frame count, time, every preference-store key with its type and
// value, plus whatever the game's subsystems add (current panel, wallet).
class StateDump {
public:
    // A contributor returns one top-level field as a JSON text.
    using Contributor = std::function<std::string(platform::World&)>;
    void Add(std::string field, Contributor c) { contributors_.push_back({std::move(field), std::move(c)}); }

    std::string Build(platform::World& world, platform::PreferenceStore& prefs, const std::string& sceneName) const;
    bool Write(const std::string& path, platform::World& world, platform::PreferenceStore& prefs,
               const std::string& sceneName, std::string& error) const;

private:
    std::vector<std::pair<std::string, Contributor>> contributors_;
};

}  // namespace platform
