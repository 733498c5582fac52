// Cost of tweens: starting (with completion), starting sequences, and playing many at once. Every benchmark warms
// the pools first and reports heap allocations per item, which must stay at zero.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/TweenEngine.h"
#include "platform/motion/Tweens.h"

using namespace platform;

namespace {

constexpr int kCount = 10000;
constexpr float kDt = 1.0f / 60.0f;

class Owner : public Component {
    PR_COMPONENT(Owner)
public:
    int calls = 0;
};

struct Scene {
    World world;
    TweenEngine& engine = TweenEngine::Install(world);
    std::vector<Transform*> targets;
    Owner* owner;

    Scene() {
        targets.reserve(kCount);
        for (int i = 0; i < kCount; ++i) targets.push_back(&world.CreateObject("t").transform());
        owner = &world.CreateObject("owner").AddComponent<Owner>();
    }
    void Step() {
        world.input().BeginFrame();
        world.Step(kDt);
    }
};

// Call right after the timed loop: anything the benchmark itself allocates later is not counted.
void ReportAllocations(benchmark::State& state, long before) {
    const long allocations = bench::Allocations() - before;
    state.counters["allocs/item"] =
        benchmark::Counter(static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kCount));
}

// Start 10,000 short tweens and play the frame that completes them all.
void BM_StartAndComplete10kTweens(benchmark::State& state) {
    Scene s;
    auto round = [&] {
        for (int i = 0; i < kCount; ++i)
            Tweens::MoveX(*s.targets[i], static_cast<float>(i), 0.01f).SetEase(Ease::OutBack).OnComplete([o = s.owner] {
                ++o->calls;
            });
        s.Step();
    };
    round();  // warm the pools
    const long before = bench::Allocations();
    for (auto _ : state) round();
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kCount);
    if (s.engine.activeCount() != 0) state.SkipWithError("tweens left running");
}
BENCHMARK(BM_StartAndComplete10kTweens)->Unit(benchmark::kMicrosecond);

// The timed rounds are functions of their own, called only in the timed loops (warm-up rounds run the body
// inline), so that an instruction count per item is the function's cost over its number of calls times 10,000:
//   valgrind --tool=callgrind --toggle-collect='*StartTweens*' bench_motion --benchmark_filter=Start10kTweens
[[gnu::always_inline]] inline void StartTweensBody(Scene& s) {
    for (int i = 0; i < kCount; ++i)
        Tweens::MoveX(*s.targets[i], 1.0f, 1.0f).SetEase(Ease::OutQuad).OnComplete([o = s.owner] { ++o->calls; });
}
[[gnu::noinline]] void StartTweens(Scene& s) { StartTweensBody(s); }

// Arg 0: move, wait, callback. Arg 1: three moves made as tweens, then added. Arg 2: three moves built in place.
[[gnu::always_inline]] inline void StartSequencesBody(Scene& s, int shape) {
    for (int i = 0; i < kCount; ++i) {
        Transform& t = *s.targets[i];
        Sequence q = Tweens::Sequence(*s.owner);
        if (shape == 2) {
            q.Append(TweenPart::MoveX(t, 1, 0.1f))
                .Append(TweenPart::MoveY(t, 1, 0.1f))
                .Append(TweenPart::Scale(t, 2.0f, 0.1f));
        } else if (shape == 1) {
            q.Append(Tweens::MoveX(t, 1, 0.1f)).Append(Tweens::MoveY(t, 1, 0.1f)).Append(Tweens::Scale(t, 2.0f, 0.1f));
        } else {
            q.Append(Tweens::MoveX(t, 1, 0.1f)).AppendInterval(0.2f).AppendCallback([o = s.owner] { ++o->calls; });
        }
    }
}
[[gnu::noinline]] void StartSequences(Scene& s, int shape) { StartSequencesBody(s, shape); }

// Start alone: 10,000 starts per round; killing them is not timed.
void BM_Start10kTweens(benchmark::State& state) {
    Scene s;
    StartTweensBody(s);
    s.engine.KillAll();
    const long before = bench::Allocations();
    for (auto _ : state) {
        StartTweens(s);
        state.PauseTiming();
        s.engine.KillAll();
        state.ResumeTiming();
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Start10kTweens)->Unit(benchmark::kMicrosecond);

// 10,000 three-step sequences (see StartSequencesBody). Against BM_Start10kTweens the target is under 2 x in
// instructions (callgrind, as above); wall times of the two depend too much on what the caches hold to be a ratio.
void BM_Start10kSequences(benchmark::State& state) {
    Scene s;
    const int shape = static_cast<int>(state.range(0));
    StartSequencesBody(s, shape);
    s.engine.KillAll();
    const long before = bench::Allocations();
    for (auto _ : state) {
        StartSequences(s, shape);
        state.PauseTiming();
        s.engine.KillAll();
        state.ResumeTiming();
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kCount);
    static const char* kLabels[] = {"move, interval, callback", "three moves", "three moves in place"};
    state.SetLabel(kLabels[shape]);
}
BENCHMARK(BM_Start10kSequences)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The timed frames of the update benchmark, for instruction counts as above (the world's own step included).
[[gnu::noinline]] void TimedStep(Scene& s) { s.Step(); }

// One frame with 10,000 endless tweens playing. Arg 0: world moves; 1: local rotations; 2: value tweens;
// 3: a mix of moves, scales, punches, jumps and rotations.
void BM_Update10kRunningTweens(benchmark::State& state) {
    Scene s;
    const int kind = static_cast<int>(state.range(0));
    float sink = 0;
    for (int i = 0; i < kCount; ++i) {
        Transform& t = *s.targets[i];
        const int k = kind == 3 ? i % 5 : kind;
        const float d = 1.0f + 0.0001f * static_cast<float>(i);
        Tween tw;
        switch (k) {
            case 0: tw = Tweens::Move(t, Vec3(1, 2, 3), d); break;
            case 1: tw = Tweens::LocalRotate(t, Vec3(0, 180, 30), d); break;
            case 2: tw = Tweens::Float(*s.owner, 0, 1, d, [&sink](float v) { sink += v; }); break;
            case 3: tw = Tweens::Scale(t, 2.0f, d); break;
            default: tw = Tweens::Jump(t, Vec3(1, 0, 0), 2, 1, d); break;
        }
        tw.SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 3; ++i) s.Step();
    const long before = bench::Allocations();
    for (auto _ : state) TimedStep(s);
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kCount);
    static const char* kLabels[] = {"moves", "local rotations", "value tweens", "mix"};
    state.SetLabel(kLabels[kind]);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Update10kRunningTweens)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
