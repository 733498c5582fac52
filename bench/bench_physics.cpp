// Physics costs the game meets every frame:
// - one physics step with moving trigger colliders (paint, pickups, projectiles) among static ones, contacts
//   beginning and ending all the time: 1,000 among 10,000 (a stress case) and 100 among 1,000 (a level);
// - the same 100 movers (and a walking rigid body) among 1,000, 10,000 and 100,000 idle static colliders: the step
//   must cost the same whatever the number of idle ones;
// - the 17 x 8 ray grid a dragged merge object casts every frame, against 50 holders (budget: under 0.1 ms);
// - registering and removing a level's worth of colliders (scene load and unload).
// The step benchmarks count heap allocations per step: none once the level has run a while, contacts beginning
// and ending included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

// Unit boxes two units apart on the ground, 100 to a row; every `triggerEvery`-th one a trigger.
void StaticField(World& world, int count, int triggerEvery) {
    for (int i = 0; i < count; ++i) {
        SceneObject& o = world.CreateObject("Static");
        o.transform().SetPosition({(i % 100) * 2.0f, 0, (i / 100) * 2.0f});
        auto& box = o.AddComponent<BoxCollider>();
        box.SetIsTrigger(triggerEvery > 0 && i % triggerEvery == 0);
    }
}

// Movers run along the field's rows at 5 units per second, spread over `rows` lanes.
Vec3 MoverPosition(size_t i, int step, int rows) {
    const float t = step * 0.02f;
    const size_t r = static_cast<size_t>(rows);
    const float lane = static_cast<float>(i % r) * 2.0f + 1.0f;
    const float along = std::fmod(5.0f * t + static_cast<float>(i / r) * 20.0f, 200.0f);
    return {along, 0, lane - 0.6f};
}

std::vector<Transform*> Movers(World& world, int count, int rows) {
    std::vector<Transform*> out;
    for (int i = 0; i < count; ++i) {
        SceneObject& o = world.CreateObject("Mover");
        o.transform().SetPosition(MoverPosition(static_cast<size_t>(i), 0, rows));
        auto& s = o.AddComponent<SphereCollider>();
        s.SetRadius(0.4f);
        s.SetIsTrigger(true);
        out.push_back(&o.transform());
    }
    return out;
}

void MoveAll(std::vector<Transform*>& movers, int step, int rows) {
    for (size_t i = 0; i < movers.size(); ++i) movers[i]->SetPosition(MoverPosition(i, step, rows));
}

// Arguments: moving colliders, static colliders; every 10th static collider is a trigger.
void BM_TriggerStep(benchmark::State& state) {
    World world;
    const int rows = std::max(1, static_cast<int>(state.range(1)) / 100);
    StaticField(world, static_cast<int>(state.range(1)), 10);
    auto movers = Movers(world, static_cast<int>(state.range(0)), rows);
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    int step = 0;
    // Settle the trees after the load, as the first frames of a level do.
    for (; step < 50; ++step) {
        MoveAll(movers, step, rows);
        physics.FixedStep(world);
    }
    size_t contacts = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
        state.PauseTiming();
        MoveAll(movers, step++, rows);
        state.ResumeTiming();
        physics.FixedStep(world);
        contacts += physics.contactCount();
    }
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TriggerStep)->Args({1000, 10000})->Args({100, 1000})->Unit(benchmark::kMicrosecond);

// Arguments: static colliders (every 10th a trigger), then 1 to add a walking dynamic rigid body (a capsule of
// boxes pushed along by its velocity, as the idle player walks). The 100 movers keep to the same 10 lanes whatever
// the size of the field, so movers and contacts stay the same and only the idle colliders grow.
void BM_StepAmongIdleStatics(benchmark::State& state) {
    World world;
    constexpr int kLanes = 10;
    StaticField(world, static_cast<int>(state.range(0)), 10);
    auto movers = Movers(world, 100, kLanes);
    Rigidbody* walker = nullptr;
    if (state.range(1)) {
        SceneObject& w = world.CreateObject("Walker");
        w.transform().SetPosition({1, 0.5f, 30});
        w.AddComponent<BoxCollider>().SetSize({0.6f, 1, 0.6f});
        walker = &w.AddComponent<Rigidbody>();
        walker->SetUseGravity(false);
        walker->SetConstraints(RigidbodyConstraints::FreezeRotation);
    }
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    int step = 0;
    for (; step < 50; ++step) {
        MoveAll(movers, step, kLanes);
        physics.FixedStep(world);
    }
    size_t contacts = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
        state.PauseTiming();
        MoveAll(movers, step++, kLanes);
        if (walker) walker->SetVelocity({0, 0, (step / 100) % 2 ? 3.0f : -3.0f});
        state.ResumeTiming();
        physics.FixedStep(world);
        contacts += physics.contactCount();
    }
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StepAmongIdleStatics)
    ->Args({1000, 0})->Args({10000, 0})->Args({100000, 0})
    ->Args({1000, 1})->Args({10000, 1})->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

// One frame of the merge drag: the object moves, then 136 rays are cast and counted per holder.
void BM_RayGrid(benchmark::State& state) {
    World world;
    std::vector<Collider*> holders;
    for (int i = 0; i < 50; ++i) {
        SceneObject& h = world.CreateObject("Holder");
        h.SetTag("Holder");
        h.transform().SetPosition({(i % 10) * 1.8f - 8.0f, -1.5f, (i / 10) * 1.8f});
        h.AddComponent<BoxCollider>().SetSize({1.6f, 0.3f, 1.6f});
        holders.push_back(h.GetComponent<BoxCollider>());
    }
    if (state.range(0) > 0) StaticField(world, static_cast<int>(state.range(0)), 10);  // scenery the rays miss
    SceneObject& ring = world.CreateObject("Ring");
    ring.AddComponent<BoxCollider>().SetSize(Vec3(1.5f));
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    physics.FixedStep(world);

    const Vec3 dir = glm::normalize(Vec3(0, -0.8f, 0.6f));
    std::vector<Collider*> hitHolders;
    std::vector<int> counts;
    int frame = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Vec3 pos(std::sin(frame * 0.05f) * 6.0f, 2.0f, 3.0f + std::cos(frame * 0.03f) * 3.0f);
        ++frame;
        ring.transform().SetPosition(pos);
        hitHolders.clear();
        counts.clear();
        for (int col = 0; col < 17; ++col)
            for (int row = 0; row < 8; ++row) {
                const Vec3 origin(pos.x + (0.8f - 0.1f * col), pos.y - 0.1f * row, pos.z);
                if (!physics.Raycast(origin, dir, 300, PhysicsWorld::kAllLayers, &hit)) continue;
                if (!hit.collider->sceneObject().CompareTag("Holder")) continue;
                size_t k = 0;
                while (k < hitHolders.size() && hitHolders[k] != hit.collider) ++k;
                if (k == hitHolders.size()) {
                    hitHolders.push_back(hit.collider);
                    counts.push_back(0);
                }
                ++counts[k];
            }
        benchmark::DoNotOptimize(counts.data());
    }
}
// Argument: static colliders elsewhere in the scene. The dragged object moves every frame, so the first cast of
// each frame brings the moved colliders up to date.
BENCHMARK(BM_RayGrid)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A scene load registers its colliders in one creation batch; the next load removes them all.
void BM_LoadAndUnload(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    for (auto _ : state) {
        {
            World::CreationBatch batch(world);
            StaticField(world, static_cast<int>(state.range(0)), 10);
        }
        physics.FixedStep(world);
        world.DestroyAllExceptSurvivors();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadAndUnload)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
