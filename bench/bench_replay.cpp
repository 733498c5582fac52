// What recording a run costs, measured on the game's own levels:
// - the last runner level of the level list (tools/levels/levels.json) played from the start tap to the wall,
//   headless, with --record: the recording's share of the frame time (its per-second state hash and its writes,
//   against the frame they follow; target under 2 %);
// - bytes of recording per ten minutes of play: a window session of 60 frames a second with the pointer held and
//   moving the whole time (a move every frame, a tap every two seconds, jittered frame times: the worst case), and
//   the recorded Level 1 of tests/replays/ scaled to ten minutes (target under 1 MB for both).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "app/PaintRunnerGame.h"
#include "platform/app/AppRunner.h"
#include "platform/app/Recording.h"
#include "platform/app/RecordingWriter.h"
#include "platform/app/WindowStep.h"
#include "platform/core/Random.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct Scratch : bench::ScratchDir {
    Scratch() : ScratchDir("pr-bench-replay-") {}
};

// Mode levels stand between the runner levels and move their numbers: the last runner level is found by its place.
std::string LastRunnerLevel() {
    nlohmann::json j = nlohmann::json::parse(Read(fs::path(PR_SOURCE_DIR) / "tools/levels/levels.json"), nullptr, false);
    int last = 0;
    if (j.is_object() && j["levels"].is_array())
        for (size_t i = 0; i < j["levels"].size(); ++i)
            if (j["levels"][i].value("mode", std::string("runner")) == "runner") last = static_cast<int>(i) + 1;
    return "Level " + std::to_string(last);
}

void RecordingShareOfFrameTime(benchmark::State& state) {
    const std::string level = LastRunnerLevel();
    double frameMs = 0, recordMs = 0;
    size_t frames = 0, bytes = 0;
    for (auto _ : state) {
        Scratch s;
        platform::AppOptions o;
        o.headless = true;
        o.contentDir = PR_CONTENT_DIR;
        o.dataDir = (s / "data").string();
        o.sceneName = level;
        o.seconds = 75;
        std::ofstream(s / "script.txt") << "0.5 press Canvas/SafeArea/StartPanel/StartArea\n";
        o.scriptFile = (s / "script.txt").string();
        o.traceFile = (s / "trace.json").string();
        o.recordFile = (s / "run.rec").string();
        platform::AppRunner game(app::PaintRunnerGame(), o);
        game.Run();
        nlohmann::json j = nlohmann::json::parse(Read(s / "trace.json"), nullptr, false);
        const nlohmann::json& events = j.is_object() ? j["traceEvents"] : j;
        if (events.is_array())
            for (const auto& e : events) {
                if (e.value("ph", "") != "X") continue;
                if (e.value("name", "") == "Frame") frameMs += e.value("dur", 0.0) / 1000.0, ++frames;
                if (e.value("name", "") == "Record") recordMs += e.value("dur", 0.0) / 1000.0;
            }
        std::error_code ec;
        bytes = fs::file_size(s / "run.rec", ec);
    }
    state.SetLabel(level);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frame_ms"] = frames ? frameMs / static_cast<double>(frames) : 0;
    state.counters["record_us"] = frames ? 1000.0 * recordMs / static_cast<double>(frames) : 0;
    state.counters["record_percent"] = frameMs > 0 ? 100.0 * recordMs / frameMs : 0;
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(RecordingShareOfFrameTime)->Iterations(1)->Unit(benchmark::kMillisecond);

void RecordingBytesPerTenMinutes(benchmark::State& state) {
    double worstMb = 0, level1Mb = 0;
    for (auto _ : state) {
        Scratch s;
        {
            platform::RecordingWriter w;
            platform::RecordingHeader h;
            h.game = "paintrunner";
            h.version = "1.0";
            h.device = "desktop";
            h.scene = "Level 1";
            h.width = 540, h.height = 960, h.safeArea = {0, 0, 540, 960}, h.dpi = 96;
            std::string error;
            w.Open((s / "worst.rec").string(), h, error);
            platform::WindowStep step;
            platform::Random jitter(3);
            std::vector<platform::StateHashes::Entry> hashes;
            double t = 0;
            long frame = 0;
            while (t < 600) {
                w.BeginFrame(t);
                // A mouse reports whole window points; the desktop screen is the window's.
                const float x = std::round(270 + 200 * std::sin(static_cast<float>(t)));
                if (frame % 120 == 0) w.OnPointerUp({x, 300}), w.OnPointerDown({x, 300});
                w.OnPointerMove({x, 301});
                const float dt = step.Next(1.0 / 60.0 + jitter.Range(-0.0015f, 0.0015f), 60);
                t += dt;
                ++frame;
                if (t >= static_cast<double>(hashes.size() + 1)) hashes.push_back({static_cast<long>(hashes.size() + 1), 0x9e3779b97f4a7c15ull * frame});
                w.EndFrame(dt, hashes);
            }
            w.Finish(frame, 1);
        }
        worstMb = static_cast<double>(fs::file_size(s / "worst.rec")) / 1e6;
        platform::Recording r;
        std::string error;
        const std::string level1 = (fs::path(PR_SOURCE_DIR) / "tests/replays/level1.rec").string();
        if (platform::Recording::Load(level1, "paintrunner", r, error) && !r.hashes().empty())
            level1Mb = static_cast<double>(fs::file_size(level1)) / 1e6 * 600.0 /
                       static_cast<double>(r.hashes().rbegin()->first);
    }
    state.counters["finger_down_all_the_time_mb"] = worstMb;
    state.counters["recorded_level1_mb"] = level1Mb;
}
BENCHMARK(RecordingBytesPerTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
