// What a frame of the runner's test level costs while the gun sprays: the level as shipped
// (content/scenes/TestRunner.json), started with the start panel's tap, measured from its sixth second on, when
// the gun has been firing for a while and paint reaches the gate, the collectable and later the wall.
// - BM_SprayFrame: the whole frame on the null renderer (game logic, tweens, physics and trigger contacts, canvas
//   layout and UI batch, the renderer's bookkeeping);
// - BM_SprayFrameNoRenderer: the same without a renderer, to see the game's own share.
// The budget is 16.7 ms per frame at 60 frames a second (11 ms of CPU on a phone, about 3 to 5 times slower).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/motion/TweenEngine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include "runner/PlayerController.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/PanelManager.h"
#include "ui/StartPanel.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Level {
public:
    explicit Level(bool withRenderer) : withRenderer_(withRenderer) { Reload(); }

    // One frame; a level that has ended (or is close to the wall) starts again, outside the measured time.
    void Frame(benchmark::State& state) {
        world_->input().BeginFrame();
        world_->Step(kDt);
        ++frames_;
        if (PanelManager::IsPanelActive<LevelCompletedPanel>() || world_->time().time() > 22) {
            state.PauseTiming();
            Reload();
            state.ResumeTiming();
        }
    }
    int64_t frames() const { return frames_; }
    size_t objects() const { return world_->objectCount(); }

private:
    void Reload() {
        world_.reset();
        store_ = std::make_unique<PreferenceStore>();
        world_ = std::make_unique<World>();
        world_->EmplaceSystem<Prefs>(*store_);
        if (withRenderer_) world_->AddSystem(std::make_unique<Renderer>(std::make_unique<NullBackend>()));
        world_->EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
        world_->EmplaceSystem<AudioSystem>(AudioOutput::Silent);
        TweenEngine::Install(*world_);
        PhysicsWorld::Of(*world_);
        if (!db_) db_ = std::make_unique<AssetDatabase>(PR_CONTENT_DIR);
        if (!SceneLoader::Load(*world_, *db_, "TestRunner")) {
            Log::Error("bench_runner: the TestRunner scene does not load");
            std::abort();
        }
        Step(2);
        if (StartPanel* start = PanelManager::GetPanel<StartPanel>()) start->StartGameButtonClicked();
        Step(6 * 60);  // the gun has been firing for a while
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i) {
            world_->input().BeginFrame();
            world_->Step(kDt);
        }
    }

    bool withRenderer_;
    std::unique_ptr<AssetDatabase> db_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<World> world_;
    int64_t frames_ = 0;
};

void Run(benchmark::State& state, bool withRenderer) {
    Log::SetEchoToStderr(false);
    Level level(withRenderer);
    for (auto _ : state) level.Frame(state);
    state.counters["objects"] = static_cast<double>(level.objects());
}

void BM_SprayFrame(benchmark::State& state) { Run(state, true); }
void BM_SprayFrameNoRenderer(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_SprayFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SprayFrameNoRenderer)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
