// What a drag in the fill scene costs per frame: a ring held under the pointer over a merge area of 12 slots and
// 10 ring containers riding the spline, the ring casting its 17 x 8 ray grid every frame.
// - BM_RayGrid: the 136 rays and the count per holder alone;
// - BM_DragFrame: a whole frame of the world while dragging (pointer loop, ray grid, outline, spline followers,
//   tweens, physics step).
#include <benchmark/benchmark.h>

#ifndef PR_FILL_BENCH_MISSING
#include <cmath>
#include <string>
#include <vector>

#include "clicker/RingContainerManager.h"
#include "merge/HolderController.h"
#include "merge/MergeGateController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/Spline.h"
#include "platform/motion/SplineFollower.h"
#include "platform/motion/TweenEngine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Outline.h"
#include "merge/MergeAreaController.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The fill scene's layout without content: camera at z -24, slots in a 6 x 2 grid below, containers on a circle.
struct DragScene {
    World world;
    MergeGateController* ring = nullptr;
    Camera* camera = nullptr;

    DragScene() {
        Prefs::Of(world).SetInt("Tutorial", 1);  // a level completed: the gameplay panel comes first
        TweenEngine::Install(world);
        PhysicsWorld::Of(world);
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0.5f, -24});
        camera = &cam.AddComponent<Camera>();
        SceneObject& panels = world.CreateObject("Panels");
        auto& manager = panels.AddComponent<PanelManager>();
        SceneObject& gameplay = world.CreateObject("GamePlay", &panels.transform());
        manager._panels.emplace_back(&gameplay.AddComponent<GamePlayPanel>());
        for (int i = 0; i < 12; ++i) {
            SceneObject& s = world.CreateObject("Merge Slot " + std::to_string(i + 1));
            s.SetTag("Holder");
            s.transform().SetPosition({-5.0f + 2.0f * static_cast<float>(i % 6), -5.0f - 2.2f * static_cast<float>(i / 6), 0});
            s.AddComponent<BoxCollider>().SetSize({1.8f, 1.8f, 0.6f});
            s.AddComponent<HolderController>().holderType = HolderController::HolderType::mergeArea;
        }
        SceneObject& path = world.CreateObject("Spline");
        path.transform().SetPosition({0, 5, 0});
        auto& spline = path.AddComponent<Spline>();
        std::vector<Vec3> pts;
        for (int i = 0; i < 16; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 16;
            pts.push_back({5 * std::cos(a), 3.8f * std::sin(a), 0});
        }
        spline.SetPoints(pts, true);
        for (int i = 0; i < 10; ++i) {
            SceneObject& c = world.CreateObject("Ring Container " + std::to_string(i + 1));
            c.SetTag("Holder");
            auto& f = c.AddComponent<SplineFollower>();
            f.spline = Ref<Spline>(&spline);
            f.followSpeed = 4;
            f.applyRotation = false;
            f.SetPercent(0.1f * static_cast<float>(i));
            c.AddComponent<RingContainerManager>();
            c.AddComponent<BoxCollider>().SetSize({1.7f, 1.7f, 1.8f});
            c.AddComponent<HolderController>().holderType = HolderController::HolderType::inGame;
        }
        // The dragged ring: seven models with outlines.
        SceneObject& r = world.CreateObject("Ring");
        SceneObject& model = world.CreateObject("Models", &r.transform());
        for (int v = 0; v < 7; ++v) {
            SceneObject& m = world.CreateObject("Version", &model.transform());
            m.SetActive(v == 0);
            m.AddComponent<Outline>().SetEnabled(false);
        }
        ring = &r.AddComponent<MergeGateController>();
        ring->gateModel = Ref<SceneObject>(&model);
        world.Step(kDt);
        ring->GateSelected();
    }
};

void BM_RayGrid(benchmark::State& state) {
    DragScene scene;
    int frame = 0;
    for (auto _ : state) {
        // Sweep over the slots and the lower containers, so that hits, misses and ties all come up.
        const float x = -5.5f + 11.0f * static_cast<float>(frame % 120) / 120.0f;
        scene.ring->transform().SetPosition({x, -4.0f, -9});
        benchmark::DoNotOptimize(scene.ring->ThrowRay({0, -0.05f, 1}));
        ++frame;
    }
    state.counters["rays/frame"] = 136;
}
BENCHMARK(BM_RayGrid);

void BM_DragFrame(benchmark::State& state) {
    DragScene scene;
    SceneObject& area = scene.world.CreateObject("MergeArea");
    area.AddComponent<MergeAreaController>();
    scene.world.Step(kDt);
    auto* a = area.GetComponent<MergeAreaController>();
    a->selectedObject = Ref<SceneObject>(&scene.ring->sceneObject());
    int frame = 0;
    scene.world.input().BeginFrame();
    scene.world.input().FeedPointerDown({270, 300});
    scene.world.Step(kDt);
    a->selectedObject = Ref<SceneObject>(&scene.ring->sceneObject());  // the press found no ring; hold this one
    for (auto _ : state) {
        const float x = 60.0f + 420.0f * static_cast<float>(frame % 120) / 120.0f;
        scene.world.input().BeginFrame();
        scene.world.input().FeedPointerMove({x, 150.0f + 500.0f * static_cast<float>(frame % 240) / 240.0f});
        scene.world.Step(kDt);
        ++frame;
    }
    state.counters["holders"] = static_cast<double>(a->holders.size());
}
BENCHMARK(BM_DragFrame);

}  // namespace

#endif

BENCHMARK_MAIN();
