/*
 * Turns the argument list into an AppOptions or one error message. ParseCommandLine walks the
 * arguments from left to right: plain flags are set in the loop, the others look up a setter in a
 * table that checks the value and stores it. The first bad argument ends the walk. A repeated
 * option overwrites its earlier value, except --screenshot, which adds to a list. File and folder
 * names are stored as given, without touching the disk.
 */
#include "platform/app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace platform {
namespace {

// The whole text must be one number: "1.5x" stops before the end and is refused, and the isfinite
// test refuses "inf" and "nan", which from_chars accepts. out may have been written even when the
// result is false, so it counts only after true.
bool ParseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// As the float it is kept in: a double check would let 1e-50 through as a step of 0.
bool ParseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// 64 bits on every target: a seed runs to 4294967295, past a 32-bit long (the browser build's).
bool ParseLong(const std::string& s, long long& out) {
    // Whole numbers only: "1e3" stops at the "e" and is refused, and a value too large for 64 bits
    // comes back as an error code.
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// The ranges here are written out by hand, as they are in the setters' messages; a change to the
// limits in AppOptions has to be made in all of these places.
std::string Usage(const std::string& programName) {
    return "usage: " + programName + " [options]\n"
           "  --headless            null devices, fixed step, no wall clock\n"
           "  --dt S                time step of a headless frame, 0.0001 to 1 (default 1/60)\n"
           "  --frames N            stop after N frames, 0 to 2147483647\n"
           "  --seconds S           stop after S seconds, 0 to 1000000\n"
           "  --script FILE         timed input events\n"
           "  --log FILE            write the platform log to FILE (default: " + programName + ".log in the data folder)\n"
           "  --data-dir DIR        where progress is kept (created if missing)\n"
           "  --dump FILE           write the final state as JSON\n"
           "  --device NAME         emulate a phone's screen and safe area\n"
           "  --scene NAME          start in the given scene\n"
           "  --content DIR         the game's content folder (with its build list, build.json)\n"
           "  --seed N              seed of the shared random generator, 0 to 4294967295\n"
           "  --screenshot T:FILE   save a PNG of the frame at T seconds, 0 to 1000000 (repeatable)\n"
           "  --trace FILE          write a Chrome trace of frame timings\n"
           "  --state-hashes FILE   write a hash of the world's whole state at each second of game time\n"
           "  --record FILE         record the run (input, time steps, starting store) to replay it\n"
           "  --replay FILE         replay a recorded run (headless, or in the window to watch) and check it\n"
           "                        reaches the recorded states\n"
           "  --dev                 developer tools for this run: the start panel's DEV button (the tuning page)\n"
           "                        and, in a window, the overlay on F1\n"
           "  --help                this text\n"
           "A run that cannot do what it was asked (an output that cannot be written, a script line that names\n"
           "nothing, a headless scene or template that fails to load) ends with exit code 1; bad options with 2.\n";
}

// On failure the options hold whatever was set before the bad argument, so callers must test ok()
// before using them.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    using Setter = std::function<std::string(const std::string&)>;
    // A setter returns an empty string on success, otherwise the message for the user. The setters
    // write through a reference to the local result, so the table must not outlive this call.
    const std::map<std::string, Setter> withValue = {
        {"--dt",
         [&](const std::string& v) -> std::string {
             float d;
             // The parse comes first in the condition: d has no value until it succeeds, and the
             // range tests are skipped when it fails.
             if (!ParseFloat(v, d) || d < AppOptions::kMinDt || d > AppOptions::kMaxDt)
                 return "--dt needs a time step in seconds from 0.0001 to 1, got \"" + v + "\"";
             o.dt = d;
             // Remembers that a step was asked for even when it equals the default, which the
             // value alone cannot show; a replay refuses the option on this flag.
             o.dtGiven = true;
             return {};
         }},
        {"--frames",
         [&](const std::string& v) -> std::string {
             long long n;
             if (!ParseLong(v, n) || n < 0 || n > AppOptions::kMaxFrames)
                 return "--frames needs a whole number from 0 to 2147483647, got \"" + v + "\"";
             // Zero is a valid count: the runner tests it before the first frame, so such a run
             // starts and finishes without stepping.
             o.frames = n;
             return {};
         }},
        {"--seconds",
         [&](const std::string& v) -> std::string {
             double d;
             if (!ParseDouble(v, d) || d < 0 || d > AppOptions::kMaxSeconds)
                 return "--seconds needs a number of seconds from 0 to 1000000, got \"" + v + "\"";
             o.seconds = d;
             return {};
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             long long n;
             // Checked while still signed and 64 bits wide; after the cast below, -1 would pass as
             // 4294967295.
             if (!ParseLong(v, n) || n < 0 || n > 4294967295LL)
                 return "--seed needs a whole number from 0 to 4294967295, got \"" + v + "\"";
             o.seed = static_cast<unsigned>(n);
             return {};
         }},
        {"--screenshot",
         [&](const std::string& v) -> std::string {
             // The first colon splits, so the file name may hold others: "2.5:a:b.png" is 2.5 s
             // and "a:b.png". A missing time or file name is refused.
             size_t colon = v.find(':');
             double t;
             if (colon == std::string::npos || colon + 1 >= v.size() || !ParseDouble(v.substr(0, colon), t) || t < 0 ||
                 t > AppOptions::kMaxSeconds)
                 return "--screenshot needs T:FILE (seconds from 0 to 1000000, a colon, a file name), got \"" + v + "\"";
             o.screenshots.push_back({t, v.substr(colon + 1)});
             return {};
         }},
        {"--script", [&](const std::string& v) { o.scriptFile = v; return std::string(); }},
        {"--log", [&](const std::string& v) { o.logFile = v; return std::string(); }},
        {"--data-dir", [&](const std::string& v) { o.dataDir = v; return std::string(); }},
        {"--dump", [&](const std::string& v) { o.dumpFile = v; return std::string(); }},
        {"--device", [&](const std::string& v) { o.deviceName = v; return std::string(); }},
        {"--scene", [&](const std::string& v) { o.sceneName = v; return std::string(); }},
        {"--content", [&](const std::string& v) { o.contentDir = v; return std::string(); }},
        {"--trace", [&](const std::string& v) { o.traceFile = v; return std::string(); }},
        {"--state-hashes", [&](const std::string& v) { o.stateHashFile = v; return std::string(); }},
        {"--record", [&](const std::string& v) { o.recordFile = v; return std::string(); }},
        {"--replay", [&](const std::string& v) { o.replayFile = v; return std::string(); }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--dev") {
            o.developerTools = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after --help is still reported as an error.
            o.showHelp = true;
            continue;
        }
        auto it = withValue.find(a);
        if (it == withValue.end()) return fail("unknown option \"" + a + "\"");
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // The next argument is the value whatever it looks like. That lets "--seed -1" reach the
        // seed's own range message, and it also makes "--log --dev" a log file named "--dev".
        const std::string& v = args[++i];
        // Empty strings in AppOptions stand for "not given", so an empty value would silently
        // count as no option.
        if (v.empty()) return fail(a + " needs a non-empty value");
        std::string err = it->second(v);
        if (!err.empty()) return fail(err);
    }
    return r;
}

}  // namespace platform
