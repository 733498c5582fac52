// Cost of the UI per frame: a HUD-sized screen (panels, buttons with labels, counters) laid out, hit-tested and
// built into one batch, with plain and outlined labels; labels on world-space canvases seen through a moving camera
// (the gates' and blocks' numbers); text layout of a changing counter; and the pointer raycast over many graphics.
// Frame benchmarks count the heap allocations per frame (target: none in steady state). Also a scene's warm-up,
// its pictures baked on one thread and on several.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/CanvasWarmup.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "AllocationCounter.h"

namespace {

using namespace platform;

// Counts what was handed over without keeping it.
struct CountingBackend : UiBackend {
    size_t vertices = 0, commands = 0;
    void UploadPage(int, int, int, const std::vector<uint8_t>&, bool, int, int, int, int, bool) override {}
    void Submit(const UiGeometry& f) override {
        vertices = f.vertices.size();
        commands = f.commands.size();
    }
};

struct Hud {
    World world;
    CanvasSystem* ui;
    CountingBackend* backend;
    std::unique_ptr<Sprite> panel = Sprite::FromShape("Panel", SpriteShape::RoundedRect, 64, 64, 16);
    std::vector<TextLabel*> labels;

    explicit Hud(int buttons, bool outlined = false) {
        world.screen().Set(1080, 1920, {0, 0, 1080, 1920});
        ui = &world.EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
        auto b = std::make_unique<CountingBackend>();
        backend = b.get();
        ui->SetBackend(std::move(b));
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        for (int i = 0; i < buttons; ++i) {
            SceneObject& o = world.CreateObject("Button", &canvas.transform());
            RectTransform& rt = RectTransform::Of(o);
            rt.SetSizeDelta({240, 90});
            rt.SetAnchoredPosition({-400.0f + (i % 4) * 260, -900.0f + (i / 4) * 100});
            Image& img = o.AddComponent<Image>();
            img.SetSprite(panel.get());
            img.SetType(ImageType::Sliced);
            o.AddComponent<Button>();
            SceneObject& t = world.CreateObject("Label", &o.transform());
            RectTransform::Of(t).SetSizeDelta({220, 80});
            TextLabel& label = t.AddComponent<TextLabel>();
            label.SetText("LEVEL " + std::to_string(i));
            label.SetFontSize(36);
            if (outlined) label.SetOutline(4, {0.08f, 0.09f, 0.14f, 1});
            labels.push_back(&label);
        }
        world.Step(1.0f / 60);
    }
};

void HudFrame(Hud& hud) {
    hud.world.input().BeginFrame();
    hud.world.input().FeedPointerMove({540, 960});
    hud.ui->BeginFrame(hud.world);
    hud.ui->Render(hud.world);
    benchmark::DoNotOptimize(hud.backend->vertices);
}

// One whole UI frame (events at the frame start, batch in the render phase) for a screen of N buttons with labels,
// plain or outlined.
void BM_HudFrame(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)), state.range(1) != 0);
    HudFrame(hud);  // pictures and caches made
    const long a0 = bench::Allocations();
    for (auto _ : state) HudFrame(hud);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - a0) / static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(hud.backend->vertices);
    state.counters["commands"] = static_cast<double>(hud.backend->commands);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HudFrame)->ArgNames({"buttons", "outlined"})->Args({16, 0})->Args({64, 0})->Args({64, 1})
    ->Unit(benchmark::kMicrosecond);

// N outlined number labels on world-space canvases along a track, seen through a camera that moves every frame:
// every label is projected afresh each frame.
void BM_WorldLabelsFrame(benchmark::State& state) {
    Hud hud(0);
    const int n = static_cast<int>(state.range(0));
    SceneObject& camObj = hud.world.CreateObject("Camera");
    camObj.SetTag("MainCamera");
    camObj.AddComponent<Camera>();
    camObj.transform().SetPosition({0, 6, -8});
    camObj.transform().SetEulerAngles({25, 0, 0});
    for (int i = 0; i < n; ++i) {
        SceneObject& c = hud.world.CreateObject("Gate");
        Canvas& canvas = c.AddComponent<Canvas>();
        canvas.SetRenderMode(CanvasRenderMode::WorldSpace);
        canvas.SetFaceCamera(i % 2 == 0);
        c.transform().SetPosition({(i % 3 - 1) * 2.0f, 1.5f, 4.0f + i * 3.0f});
        c.transform().SetLocalScale(Vec3(0.01f));
        RectTransform::Of(c).SetSizeDelta({300, 120});
        SceneObject& t = hud.world.CreateObject("Number", &c.transform());
        RectTransform::Of(t).SetSizeDelta({300, 120});
        TextLabel& label = t.AddComponent<TextLabel>();
        label.SetText("+" + std::to_string(10 + i));
        label.SetFontSize(90);
        label.SetOutline(6, {0.08f, 0.09f, 0.14f, 1});
    }
    hud.world.Step(1.0f / 60);
    int frame = 0;
    auto step = [&] {
        // Back and forth over a few metres, so that picture sizes stay within a bucket or two.
        camObj.transform().SetPosition({0, 6, -8.0f + static_cast<float>(frame++ % 60) * 0.02f});
        hud.ui->Render(hud.world);
        benchmark::DoNotOptimize(hud.backend->vertices);
    };
    for (int i = 0; i < 60; ++i) step();
    const long a0 = bench::Allocations();
    for (auto _ : state) step();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - a0) / static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(hud.backend->vertices);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WorldLabelsFrame)->Arg(40)->Unit(benchmark::kMicrosecond);

// A wallet counter that changes every frame: layout plus glyph quads, the common case of text that moves.
void BM_CounterTextChange(benchmark::State& state) {
    Hud hud(1);
    TextLabel* label = hud.labels[0];
    int n = 0;
    for (auto _ : state) {
        label->SetText("+" + std::to_string(n++ % 100000));
        hud.ui->Render(hud.world);
        benchmark::DoNotOptimize(hud.backend->vertices);
    }
}
BENCHMARK(BM_CounterTextChange)->Unit(benchmark::kMicrosecond);

// Auto-sized text laid out from scratch: on one line (solved directly) and wrapped (a search over sizes).
void BM_AutoSizeLayout(benchmark::State& state) {
    Hud hud(1);
    TextLabel* label = hud.labels[0];
    label->SetWrapping(state.range(0) != 0);
    label->SetAutoSize(true);
    label->SetAutoSizeRange(10, 60);
    int n = 0;
    for (auto _ : state) {
        label->SetText("Increase the speed of the ring " + std::to_string(n++ % 1000));
        benchmark::DoNotOptimize(label->renderedFontSize());
    }
}
BENCHMARK(BM_AutoSizeLayout)->ArgName("wrap")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The pointer's raycast over N graphics, missing all but the bottom one (the worst case).
void BM_Raycast(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(hud.ui->RaycastTop(hud.world, {1, 1}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Raycast)->Arg(64)->Unit(benchmark::kMicrosecond);

// A scene's warm-up from a fresh atlas: a HUD of 64 outlined buttons and 40 outlined world labels, every one of
// them at every size it can be drawn at, baked on one thread or on as many as the warm-up takes here, into an
// atlas that keeps the pictures (a window) or one that keeps none (headless). Wall time, as threads do the work.
void BM_SceneWarmup(benchmark::State& state) {
    Hud hud(64, true);
    for (int i = 0; i < 40; ++i) {
        SceneObject& c = hud.world.CreateObject("Gate");
        c.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
        c.transform().SetLocalScale(Vec3(0.01f));
        RectTransform::Of(c).SetSizeDelta({300, 120});
        SceneObject& t = hud.world.CreateObject("Number", &c.transform());
        RectTransform::Of(t).SetSizeDelta({300, 120});
        TextLabel& label = t.AddComponent<TextLabel>();
        label.SetText(i % 2 ? "+" + std::to_string(10 + i) : "x" + std::to_string(i) + "\nFire Rate");
        label.SetFontSize(90);
        label.SetOutline(6, {0.08f, 0.09f, 0.14f, 1});
    }
    const int threads = state.range(0) == 0 ? PictureBake::DefaultThreads() : static_cast<int>(state.range(0));
    const bool pixels = state.range(1) != 0;
    size_t pictures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto atlas = std::make_unique<UiAtlas>();
        auto fonts = std::make_unique<FontLibrary>(PR_CONTENT_DIR);
        if (!pixels) {
            atlas->SetKeepPixels(false);
            atlas->SetKeepPictures(false);
            atlas->ReleasePixels(0);
        }
        fonts->Get(false);
        fonts->Get(true);
        state.ResumeTiming();
        CanvasWarmup::Run(hud.world, *atlas, *fonts, CanvasSystem::kWorldPictureLimit, threads);
        pictures = atlas->additions();
    }
    state.counters["pictures"] = static_cast<double>(pictures);
    state.counters["threads"] = threads;
}
BENCHMARK(BM_SceneWarmup)->ArgNames({"threads", "pixels"})->Args({1, 1})->Args({0, 1})->Args({1, 0})->Args({0, 0})
    ->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
