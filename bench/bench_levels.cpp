// The game's own levels, run by the real game program on the build's content:
// - the last runner level (the last level scene of the build list) played from the start tap to the wall, headless: median, 99th percentile and worst frame CPU time
//   (phone budget 11 ms; target here under 2 ms);
// - Level 1 played to the wall, headless: how many times faster than real time (target at least 300), the median
//   of five runs, each beside a fixed reference workload whose time shows how loaded the machine was;
// - a start of the program to its first rendered level frame on the offscreen GL window, no picture encoded
//   (target under 400 ms), beside the same start without GL;
// - peak resident memory of a run with a GL window (target under 150 MB), and of the last runner level headless
//   (target under 40 MB), beside a scene with nothing in both (what the program and the GL driver take alone);
// - draw calls of the frames of the start panel, the run, the wall and the fill scene (target at most 100);
// - the worst frame of every level of the build list, played through on the desktop screen, the notched phone and
//   the tablet: triangles (target at most 100k), the scene's and the UI's draw calls, and the worst frame's time;
// - the worst frame of a 60 s headless run of Level 1, a merge runner level, an arcade idle level and the last runner
//   level (target under 2 ms), the median of five runs beside the reference workload.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ScratchDir.h"
#include "app/PaintRunnerGame.h"
#include "platform/app/AppRunner.h"
#include "platform/content/BuildList.h"
#include "platform/content/ContentErrors.h"
#include "platform/core/World.h"
#include "platform/device/DeviceProfile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"

namespace fs = std::filesystem;

namespace {

// A fresh data folder per run, so every run starts as a new player's first.
struct Scratch : bench::ScratchDir {
    Scratch() : ScratchDir("pr-bench-levels-") {}
};

const char* kStart = "0.5 press Canvas/SafeArea/StartPanel/StartArea\n";

std::string Read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The last level scene of the build list: the tenth runner level, the longest run, whatever stands between.
std::string LastLevelScene() {
    const nlohmann::json build = nlohmann::json::parse(Read(fs::path(PR_CONTENT_DIR) / "build.json"));
    return build["levels"].back().get<std::string>();
}

struct Outcome {
    double wallSeconds = 0;
    platform::RenderStats stats;
    std::vector<double> frameMs;
    std::vector<double> frameCpuMs;  // the time the game's thread ran in each frame (a loaded machine makes it wait)
    std::vector<bool> loadFrame;  // per frame: the first, or a scene was built in it or its pictures made
    std::string panel;
};

// One run inside this process on the data folder `data` (a fresh one when empty). `gl`: draw through the offscreen
// GL window (a screenshot at the end asks for it).
Outcome RunInProcess(const std::string& scene, const std::string& script, double seconds, bool gl, bool trace,
                     const fs::path& data = {}, const std::string& device = {}) {
    Scratch s;
    platform::AppOptions o;
    o.headless = true;
    o.contentDir = PR_CONTENT_DIR;
    o.dataDir = data.empty() ? (s / "data").string() : data.string();
    o.sceneName = scene;
    o.deviceName = device;
    o.seconds = seconds;
    std::ofstream(s / "script.txt") << script;
    o.scriptFile = (s / "script.txt").string();
    if (gl) o.screenshots.push_back({seconds - 0.05, (s / "frame.png").string()});
    if (trace) o.traceFile = (s / "trace.json").string();
    o.dumpFile = (s / "dump.json").string();  // the dump is what reads the renderer's last frame
    Outcome out;
    platform::AppRunner game(app::PaintRunnerGame(), o);
    game.dump().Add("bench", [&out](platform::World& w) {
        if (auto* r = w.GetSystem<platform::Renderer>()) out.stats = r->stats();
        return std::string("null");
    });
    auto t0 = std::chrono::steady_clock::now();
    game.Run();
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (trace) {
        nlohmann::json j = nlohmann::json::parse(Read(s / "trace.json"), nullptr, false);
        const nlohmann::json& events = j.is_object() ? j["traceEvents"] : j;
        std::vector<std::tuple<double, double, double>> frames;  // begin, duration, thread time in µs
        std::vector<double> loads;
        if (events.is_array())
            for (const auto& e : events) {
                const std::string name = e.value("name", "");
                if (e.value("ph", "") != "X") continue;
                if (name == "Frame") frames.emplace_back(e.value("ts", 0.0), e.value("dur", 0.0), e.value("tdur", 0.0));
                if (name == "SceneLoad" || name == "CanvasWarmup") loads.push_back(e.value("ts", 0.0));
            }
        std::sort(frames.begin(), frames.end());
        for (const auto& [begin, duration, thread] : frames) {
            out.frameMs.push_back(duration / 1000.0);
            out.frameCpuMs.push_back(thread / 1000.0);
            // The first frame draws the scene built before it: the load's too.
            out.loadFrame.push_back(out.loadFrame.empty() || std::any_of(loads.begin(), loads.end(), [&, begin = begin, duration = duration](double t) {
                return t >= begin && t <= begin + duration;
            }));
        }
    }
    return out;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// The game program as a child process; its wall time and peak resident memory.
struct ChildOutcome {
    double wallMs = 0;
    double peakMb = 0;
    int exitCode = -1;
};

ChildOutcome RunChild(const std::vector<std::string>& args) {
    ChildOutcome out;
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        std::string bin = PR_GAME_BINARY;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    out.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    out.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

void Level10RunFrames(benchmark::State& state) {
    Outcome o;
    const std::string last = LastLevelScene();
    for (auto _ : state) o = RunInProcess(last, kStart, 75, false, true);
    // The frames of the run: from the tap to the end of the trace.
    std::vector<double> run(o.frameMs.begin() + std::min<size_t>(o.frameMs.size(), 40), o.frameMs.end());
    state.counters["frames"] = static_cast<double>(run.size());
    state.counters["median_ms"] = Percentile(run, 0.5);
    state.counters["p99_ms"] = Percentile(run, 0.99);
    state.counters["worst_ms"] = run.empty() ? 0 : *std::max_element(run.begin(), run.end());
}
BENCHMARK(Level10RunFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// A fixed amount of plain CPU work (about 50 ms on a quiet machine): its time beside a measurement tells how much
// of a slow figure is the machine's load.
double BaselineMs() {
    auto t0 = std::chrono::steady_clock::now();
    uint64_t x = 88172645463325252ull;
    double sum = 0;
    for (int i = 0; i < 40'000'000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        sum += static_cast<double>(x & 0xffff) * 1e-9;
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Level1RealTimeFactor(benchmark::State& state) {
    const double seconds = 40;  // the run reaches the wall and the completed panel well before
    std::vector<double> factors, baselines;
    for (auto _ : state) {
        baselines.push_back(BaselineMs());
        Outcome o = RunInProcess("", kStart, seconds, false, false);
        factors.push_back(seconds / o.wallSeconds);
        // A run that stopped early (a scene that failed to load) would look fast.
        if (o.stats.frame + 1 < static_cast<int64_t>(seconds * 60)) state.SkipWithError("the run stopped early");
    }
    state.counters["x_realtime"] = Percentile(factors, 0.5);
    state.counters["x_realtime_worst"] = *std::min_element(factors.begin(), factors.end());
    state.counters["baseline_ms"] = Percentile(baselines, 0.5);
}
BENCHMARK(Level1RealTimeFactor)->Iterations(5)->Unit(benchmark::kMillisecond);

void StartToFirstLevelFrame(benchmark::State& state) {
    // The loader draws frame 1, Level 1 is built at the end of frame 2 and drawn in frame 3 on the GL window. A
    // screenshot asked for long after the last frame keeps the GL window without encoding a picture.
    std::vector<double> gl, headless, baselines;
    for (auto _ : state) {
        baselines.push_back(BaselineMs());
        for (bool window : {true, false}) {
            Scratch s;
            std::vector<std::string> args = {"--headless", "--content", PR_CONTENT_DIR, "--data-dir",
                                             (s / "data").string(), "--frames", "3"};
            if (window) args.insert(args.end(), {"--screenshot", "1000:" + (s / "never.png").string()});
            ChildOutcome c = RunChild(args);
            if (c.exitCode != 0) state.SkipWithError("the game program failed");
            (window ? gl : headless).push_back(c.wallMs);
        }
    }
    state.counters["median_ms"] = Percentile(gl, 0.5);
    state.counters["without_gl_ms"] = Percentile(headless, 0.5);
    state.counters["baseline_ms"] = Percentile(baselines, 0.5);
}
BENCHMARK(StartToFirstLevelFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

// A content folder with the game's fonts, shaders and settings and one scene holding nothing but a camera: what
// the program and the GL driver take before any level content (the driver's share of a window's peak).
void WriteEmptyContent(const fs::path& dir) {
    fs::create_directories(dir / "scenes");
    for (const char* shared : {"fonts", "shaders", "project.json"})
        fs::create_symlink(fs::path(PR_CONTENT_DIR) / shared, dir / shared);
    std::ofstream(dir / "build.json") << R"({"scenes": ["Empty"], "levels": []})";
    std::ofstream(dir / "scenes" / "Empty.json")
        << R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"class": "Camera"}]}]})";
}

// Peak resident memory of a run of 35 s. Arguments: 0 = Level 1, 1 = the last runner level, 2 = a scene with
// nothing; then 1 = with the GL window (a screenshot at the end keeps it for the whole run, target under 150 MB),
// 0 = headless (target under 40 MB for the last runner level).
void RunPeakMemory(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const std::string scene = which == 1 ? LastLevelScene() : which == 2 ? std::string("Empty") : std::string("Level 1");
    const bool window = state.range(1) != 0;
    ChildOutcome c;
    for (auto _ : state) {
        Scratch s;
        std::string content = PR_CONTENT_DIR;
        if (which == 2) {
            WriteEmptyContent(s / "content");
            content = (s / "content").string();
        }
        std::ofstream(s / "script.txt") << (which == 2 ? "" : kStart);
        std::vector<std::string> args = {"--headless", "--content", content, "--data-dir", (s / "data").string(),
                                         "--scene", scene, "--script", (s / "script.txt").string(), "--seconds", "35"};
        if (window) {
            args.push_back("--screenshot");
            args.push_back("34.9:" + (s / "f.png").string());
        }
        c = RunChild(args);
        if (c.exitCode != 0) state.SkipWithError("the game program failed");
    }
    state.counters["peak_MB"] = c.peakMb;
    state.SetLabel(scene + (window ? ", GL window" : ", headless"));
}
BENCHMARK(RunPeakMemory)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void DrawCallsPerFrame(benchmark::State& state) {
    struct Moment {
        const char* name;
        const char* scene;
        double seconds;
        bool fillScene;
    };
    const std::string last = LastLevelScene();
    const Moment moments[] = {{"start_panel", "", 1.0, false}, {"run", "", 14.0, false},
                              {"wall", "", 29.0, false},       {"level10_run", last.c_str(), 30.0, false},
                              {"fill_scene", "Level 2", 3.0, true}};
    for (auto _ : state) {
        for (const Moment& m : moments) {
            Scratch s;
            if (m.fillScene) {
                // A player back from the first level: the first start writes the defaults, then the merge-area
                // view opens at once on Level 2.
                RunInProcess("", "", 0.1, false, false, s / "data");
                platform::PreferenceStore store((s / "data" / std::string(platform::PreferenceStore::kFileName)).string());
                store.SetInt("Level", 2);
                store.SetInt("Tutorial", 1);
                store.Save();
            }
            Outcome o = RunInProcess(m.scene, m.fillScene ? "" : kStart, m.seconds, true, false,
                                     m.fillScene ? s / "data" : fs::path());
            state.counters[std::string(m.name) + "_draws"] = o.stats.drawCalls;  // the UI's among them
        }
    }
}
BENCHMARK(DrawCallsPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<std::string> LevelScenes() {
    platform::ContentErrors errors;
    std::optional<platform::BuildList> list = platform::BuildList::Load(PR_CONTENT_DIR, errors);
    return list ? list->levels() : std::vector<std::string>();
}

// A touch in the middle of the device's safe area: it starts the run of every kind of level.
std::string MiddleTap(const char* device) {
    const platform::ScreenRect safe = platform::DeviceProfile::Find(device)->safeArea();
    return "0.5 tap " + std::to_string(int(safe.x + safe.width / 2)) + " " +
           std::to_string(int(safe.y + safe.height / 2)) + "\n";
}

// The frames played: all but those that built a scene or made its pictures (their time is the load's); wall time, or
// the time the game's thread ran.
std::vector<double> PlayedFrames(const Outcome& o, bool cpu = false) {
    std::vector<double> played;
    for (size_t i = 0; i < o.frameMs.size(); ++i)
        if (!o.loadFrame[i]) played.push_back(cpu ? o.frameCpuMs[i] : o.frameMs[i]);
    return played;
}
double LoadMs(const Outcome& o) {
    double ms = 0;
    for (size_t i = 0; i < o.frameMs.size(); ++i)
        if (o.loadFrame[i]) ms = std::max(ms, o.frameMs[i]);
    return ms;
}
double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void WorstFramePerLevel(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& scene : LevelScenes()) {
            for (const char* device : {"desktop", "phone-notch", "tablet"}) {
                // 80 s reach past the longest level's wall.
                Outcome o = RunInProcess(scene, MiddleTap(device), 80, false, true, {}, device);
                std::string key = scene + " " + device;
                state.counters[key + " tris"] = static_cast<double>(o.stats.peakTriangles);
                state.counters[key + " scene_draws"] = o.stats.peakSceneDrawCalls;
                state.counters[key + " ui_draws"] = o.stats.peakUiDrawCalls;
                state.counters[key + " worst_ms"] = Worst(PlayedFrames(o));
            }
        }
    }
}
BENCHMARK(WorstFramePerLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

// The worst frame of a 60 s headless run of one level (target under 2 ms), the load's frames left out: the median
// over five runs, each beside the fixed reference workload, with the worst run, the worst in the thread's own CPU
// time (what is left when the machine's load is taken out), the 99th percentile, the median frame and the load's
// longest frame. Argument: the level's place in the build list's levels, 0 for the last.
void WorstFrameOfARun(benchmark::State& state) {
    const std::vector<std::string> levels = LevelScenes();
    const size_t place = static_cast<size_t>(state.range(0));
    if (levels.empty() || place > levels.size()) {
        state.SkipWithError("no such level in the build list");
        return;
    }
    const std::string scene = place == 0 ? levels.back() : levels[place - 1];
    std::vector<double> worst, worstCpu, p99, median, load, baselines;
    for (auto _ : state) {
        baselines.push_back(BaselineMs());
        Outcome o = RunInProcess(scene, MiddleTap("desktop"), 60, false, true);
        if (o.frameMs.size() < 59 * 60) state.SkipWithError("the run stopped early");
        const std::vector<double> played = PlayedFrames(o);
        worst.push_back(Worst(played));
        worstCpu.push_back(Worst(PlayedFrames(o, true)));
        p99.push_back(Percentile(played, 0.99));
        median.push_back(Percentile(played, 0.5));
        load.push_back(LoadMs(o));
    }
    state.counters["worst_ms"] = Percentile(worst, 0.5);
    state.counters["load_frame_ms"] = Percentile(load, 0.5);
    state.counters["worst_ms_max"] = *std::max_element(worst.begin(), worst.end());
    state.counters["worst_cpu_ms"] = Percentile(worstCpu, 0.5);
    state.counters["p99_ms"] = Percentile(p99, 0.5);
    state.counters["median_ms"] = Percentile(median, 0.5);
    state.counters["baseline_ms"] = Percentile(baselines, 0.5);
    state.SetLabel(scene);
}
BENCHMARK(WorstFrameOfARun)->Arg(1)->Arg(4)->Arg(6)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
