// Loading content: a generated scene of a few thousand objects with components and cross references, template
// instantiation, and the JSON parse alone for comparison. Reported per load (ms) and as objects per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// The asset that the "tuning" fields name. Content registers one as "Speed", so each Follower in
// the generated text has an asset reference to look up as well as object references.
class BenchFloat : public Asset {
public:
    static constexpr const char* kAssetClass = "BenchFloat";
    const char* AssetClass() const override { return kAssetClass; }
    float Value = 0;
    void Fields(FieldVisitor& f) override { f("Value", Value); }
};

// Carries the reference kinds a load must resolve: an object, a component of an object and an
// asset, beside plain values. The names given to the visitor are the keys used in the JSON below,
// so the two must change together.
class Follower : public Component {
    PR_COMPONENT(Follower)
public:
    float speed = 0;
    Vec3 offset{0};
    Ref<SceneObject> target;
    Ref<Transform> anchor;
    BenchFloat* tuning = nullptr;
    void Fields(FieldVisitor& f) override {
        f("speed", speed);
        f("offset", offset);
        f("target", target);
        f("anchor", anchor);
        f("tuning", tuning);
    }
};

// Carries the plain value kinds: color, integer, text, list and flag. The template writes its
// color as a hex string and the scene as four numbers, so both notations are read.
class Painter : public Component {
    PR_COMPONENT(Painter)
public:
    Color color;
    int level = 0;
    std::string label;
    std::vector<float> steps;
    bool active = false;
    void Fields(FieldVisitor& f) override {
        f("color", color);
        f("level", level);
        f("label", label);
        f("steps", steps);
        f("active", active);
    }
};

PR_REGISTER_COMPONENT(Follower);
PR_REGISTER_COMPONENT(Painter);

// Three objects: the root, the lid and the base. The lid points up at its parent and forward at a
// sibling that is listed after it, so its references can't all be resolved in reading order.
const char* kCrateTemplate = R"({"id": "crate", "name": "Crate",
  "components": [{"class": "Painter", "fields": {"color": "#FF8000", "level": 1, "steps": [1, 2, 3]}}],
  "children": [{"id": "lid", "transform": {"position": [0, 1, 0]},
                "components": [{"class": "Follower", "fields": {"target": "crate", "anchor": "base", "tuning": "Speed"}}]},
               {"id": "base", "components": [{"class": "Painter"}]}]})";

// n entries: plain objects with two components and references to objects before and after them, and every tenth a
// crate instance with an override. Returns the text and the number of objects it makes.
std::pair<std::string, int> MakeScene(int n) {
    std::string s = R"({"objects": [)";
    int objects = 0;
    for (int i = 0; i < n; ++i) {
        if (i) s += ",\n";
        const std::string id = "o" + std::to_string(i);
        // Indices 9, 19, 29 and so on become crates. For n = 2000 that is 200 crates of three
        // objects and 1800 plain ones, 2400 objects in all.
        if (i % 10 == 9) {
            s += R"({"template": "Crate", "id": ")" + id + R"(", "transform": {"position": [)" + std::to_string(i) +
                 R"(, 0, 0]}, "overrides": {"lid": {"components": {"Follower": {"speed": 2}}}}})";
            objects += 3;
            continue;
        }
        // Both indices wrap, so every reference names an entry that exists: with n = 2000, entry
        // 1995 points forward to o2 and entry 0 back to o1997. Adding n before taking 3 away keeps
        // the left side of % from going negative, which holds for n of 3 or more. Some targets are
        // crates, as entry 2 points to o9.
        const std::string next = "o" + std::to_string((i + 7) % n);
        const std::string prev = "o" + std::to_string((i + n - 3) % n);
        // Objects stand in rows of 50: entry 123 gets x = 23 and z = 2.
        s += R"({"id": ")" + id + R"(", "name": "Object )" + std::to_string(i) + R"(", "tag": "Block", "layer": 2,
 "transform": {"position": [)" + std::to_string(i % 50) + ", 0, " + std::to_string(i / 50) +
             R"(], "rotation": [0, 45, 0], "scale": [1, 2, 1]},
 "components": [{"class": "Follower", "fields": {"speed": 1.5, "offset": [0, 1, 0], "target": ")" + next +
             R"(", "anchor": ")" + prev + R"(", "tuning": "Speed"}},
                {"class": "Painter", "fields": {"color": [1, 0.5, 0, 1], "level": 3, "label": "block", "steps": [0.1, 0.2], "active": true}}]})";
        ++objects;
    }
    s += "]}";
    return {s, objects};
}

// The assets the scene text and the template refer to, built in memory and shared by all
// iterations of a benchmark. It must outlive the loads that use db and the crate pointer.
struct Content {
    AssetDatabase db{std::filesystem::path("/nonexistent/bench-content")};
    const Template* crate = nullptr;
    Content() {
        // Lines echoed to stderr would add their cost to the timed loads.
        Log::SetEchoToStderr(false);
        auto speed = std::make_unique<BenchFloat>();
        speed->SetName("Speed");
        db.Add(std::move(speed));
        ContentErrors errors;
        auto t = Template::FromText(db, "Crate", kCrateTemplate, "templates/Crate.json", errors);
        // The raw pointer is taken first, because the move on the next line leaves t empty; from
        // then on the database owns the template.
        crate = t.get();
        db.Add(std::move(t));
    }
};

void BM_LoadGeneratedScene(benchmark::State& state) {
    Content content;
    auto [text, objects] = MakeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Each load gets an empty world, so objects from earlier iterations don't pile up. Making
        // it is kept out of the time.
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        auto roots = SceneLoader::LoadText(*world, content.db, text, "scenes/bench.json");
        if (!roots) state.SkipWithError("scene did not load");
        benchmark::DoNotOptimize(roots);
        state.PauseTiming();
        // Destroyed by hand while the clock is stopped; left to the end of the scope, the teardown
        // of thousands of objects would count as loading.
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadGeneratedScene)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// The JSON parse alone, to see how much of a load is parsing.
void BM_ParseGeneratedSceneOnly(benchmark::State& state) {
    auto [text, objects] = MakeScene(static_cast<int>(state.range(0)));
    // The parsed document is a temporary, so freeing it is part of the measured time.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_ParseGeneratedSceneOnly)->Arg(2000)->Unit(benchmark::kMillisecond);

// Game code making a three-object template at run time.
void BM_InstantiateTemplate(benchmark::State& state) {
    Content content;
    World world;
    int made = 0;
    for (auto _ : state) {
        SceneObject* o = Instantiate(world, *content.crate, Vec3(1, 0, 0), Quat(1, 0, 0, 0));
        benchmark::DoNotOptimize(o);
        // Clears the world after every 1000 crates, 3000 objects, with the clock stopped.
        // Otherwise the world would grow with the iteration count, and the cost per crate could
        // depend on how long the benchmark ran.
        if (++made == 1000) {
            state.PauseTiming();
            world.DestroyAllExceptSurvivors();
            made = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
