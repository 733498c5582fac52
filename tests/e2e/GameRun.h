#pragma once
// One run of the real game program, headless, as a child process: a script of timed input events in, the state
// dump and the log out. Several runs of one GameRun share its data folder, like launches of the game on one phone.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/Script.h"

namespace e2e {

struct RunResult {
    int exitCode = -1;
    nlohmann::json dump;  // null when the program wrote none
    std::string log;
    std::string stderrText;

    bool ok() const { return exitCode == 0 && dump.is_object(); }
    // The dump's preference entry value (null when the key is absent).
    nlohmann::json Pref(const std::string& key) const;
    int IntPref(const std::string& key, int fallback = 0) const;
    float FloatPref(const std::string& key, float fallback = 0) const;
    std::string StringPref(const std::string& key) const;
    std::string scene() const { return dump.value("scene", ""); }
    std::string panel() const;
    // Log lines containing `fragment`.
    int CountLog(const std::string& fragment) const;
    // Everything the test output needs to explain a failed run.
    std::string Describe() const;
};

class GameRun {
public:
    // A fresh data folder under the system's temporary folder, removed again by the destructor.
    GameRun();
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Runs the game for `seconds` of game time (unscaled) with the script; `args` are extra command-line options.
    RunResult Run(const Script& script, double seconds, const std::vector<std::string>& args = {});

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path dataDir() const { return folder_ / "data"; }

private:
    std::filesystem::path folder_;
    int runs_ = 0;
};

}  // namespace e2e
