/*
 * Measures the core's running costs: a frame over many components, starting a routine that ends at
 * once, a frame with many sleeping routines, and raising an event. The small components below are
 * the workloads and do next to nothing themselves, so the time is mainly the engine's. The frame
 * and routine benchmarks warm up first and then report heap allocations per iteration; the event
 * benchmark reports time alone.
 */
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/Event.h"
#include "platform/core/World.h"

using namespace platform;

namespace {
class Spinner : public Component {
    PR_COMPONENT(Spinner)
public:
    float angle = 0;
    void Update() override { angle += world().time().deltaTime(); }
};

class Idle : public Component {
    PR_COMPONENT(Idle)
};

class Waiter : public Component {
    PR_COMPONENT(Waiter)
public:
    int laps = 0;
    // Never returns: it sleeps, counts a lap and sleeps again, so a started routine stays waiting
    // for as long as the benchmark runs.
    Routine Loop(float seconds) {
        for (;;) {
            co_await WaitForSeconds(seconds);
            ++laps;
        }
    }
    // The co_return makes this a coroutine although it waits for nothing, so starting it measures
    // the bare cost of creating and finishing one.
    Routine Once() { co_return; }
    Routine OneFrame() { co_await NextFrame(); }
};

class Listener : public Component {
    PR_COMPONENT(Listener)
public:
    // One event shared by all listeners, and it outlives any single World. A listener therefore
    // has to unsubscribe with the same object and method pair it subscribed with.
    static inline Event<int> OnValue;
    long sum = 0;
    void OnEnable() override { OnValue.Subscribe(this, &Listener::Take); }
    void OnDisable() override { OnValue.Unsubscribe(this, &Listener::Take); }
    void Take(int v) { sum += v; }
};

void Step(World& w) {
    w.input().BeginFrame();
    w.Step(1.0f / 60.0f);
}

// 10,000 updating components plus 10,000 that have no Update (never visited).
void BM_FrameWith10kUpdatingComponents(benchmark::State& state) {
    World w;
    for (int i = 0; i < 10000; ++i) {
        auto& o = w.CreateObject("o");
        o.AddComponent<Spinner>();
        o.AddComponent<Idle>();
    }
    // Three untimed frames take the one-time work of the first steps, before the allocation count
    // is read.
    for (int i = 0; i < 3; ++i) Step(w);
    long before = bench::Allocations();
    for (auto _ : state) Step(w);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWith10kUpdatingComponents)->Unit(benchmark::kMicrosecond);

void BM_StartAndEndRoutine(benchmark::State& state) {
    World w;
    auto& host = w.CreateObject("host").AddComponent<Waiter>();
    for (int i = 0; i < 100; ++i) host.StartRoutine(host.Once());  // warm the frame pool
    long before = bench::Allocations();
    for (auto _ : state) host.StartRoutine(host.Once());
    state.counters["allocs/start"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartAndEndRoutine)->Unit(benchmark::kNanosecond);

void BM_FrameWith10kRoutinesWaitingOnSeconds(benchmark::State& state) {
    World w;
    auto& host = w.CreateObject("host").AddComponent<Waiter>();
    // The waits run from 0.5 s to just under 1.5 s, 0.1 ms apart, so the wake-ups spread out: in
    // the first round about 167 of the 10,000 fall due in each 1/60 s frame, instead of all at
    // once.
    for (int i = 0; i < 10000; ++i) host.StartRoutine(host.Loop(0.5f + 0.0001f * static_cast<float>(i)));
    for (int i = 0; i < 3; ++i) Step(w);
    long before = bench::Allocations();
    for (auto _ : state) Step(w);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWith10kRoutinesWaitingOnSeconds)->Unit(benchmark::kMicrosecond);
}  // namespace

// One raise of a static event to N enabled components (the events of the level flow have a handful to a few dozen).
void BM_RaiseEventToComponents(benchmark::State& state) {
    World w;
    for (int i = 0; i < state.range(0); ++i) w.CreateObject("l").AddComponent<Listener>();
    int v = 0;
    for (auto _ : state) {
        Listener::OnValue.Raise(++v);
        // Makes the compiler treat memory as read here, so the listeners' sums must really be
        // written on each raise.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RaiseEventToComponents)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
