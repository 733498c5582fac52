#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ScreenshotRequest {
    double time = 0;  // seconds since start
    std::string file;
};

// Everything the command line can set. Numbers outside these ranges are refused (the usage text states them).
struct AppOptions {
    static constexpr float kMinDt = 1e-4f;
    static constexpr float kMaxDt = 1.0f;
    static constexpr long kMaxFrames = 2147483647;
    static constexpr double kMaxSeconds = 1e6;  // game time of --seconds and --screenshot

    bool headless = false;
    float dt = 1.0f / 60.0f;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::string scriptFile;
    std::string logFile;
    std::string dataDir;
    std::string dumpFile;
    std::string deviceName;
    std::string sceneName;
    std::string contentDir;
    std::string traceFile;
    std::string stateHashFile;
    std::optional<unsigned> seed;
    std::vector<ScreenshotRequest> screenshots;
    bool developerTools = false;  // --dev: the developer tools for this run, whatever the project says
    bool showHelp = false;
};

struct ParseResult {
    AppOptions options;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
// The options table, headed by the program's name.
std::string Usage(const std::string& programName);

}  // namespace platform
