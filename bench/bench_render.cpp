// Frame cost of a 2,000-object level at 540 x 960: the whole frame under Mesa's llvmpipe (GL), and the CPU side
// alone (null backend: culling, batching, instance data), also among 20,000 idle pieces out of view. Reports median and 99th percentile frame times and the
// draw calls and triangles of a frame. PR_BENCH_SIZE=WxH changes the frame size; PR_CPU_BATCHING=0/1 forces the
// GL backend's merging of small instanced meshes off or on.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {
// Level::Build reads these for the world's screen; main may overwrite them, which has to happen
// before any benchmark runs.
int kW = 540, kH = 960;

// A runner-like level: a long track of blocks, gates, pickups and props along +Z, a fifth of them moving.
struct Level {
    // Renderers are given plain pointers to these meshes and materials. Holding them by unique_ptr
    // keeps those pointers valid while the vectors grow.
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<Transform*> moving;

    // Fills an empty world with 2,000 mesh renderers: one track and 1,999 props. Five shapes and
    // six colours cycle independently, which gives 30 mesh and material pairs for the renderer to
    // group. Call it once per Level, before RunFrames.
    void Build(World& world) {
        world.screen().Set(kW, kH, {0, 0, float(kW), float(kH)});
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>().fieldOfView = 55;
        cam.transform().SetPosition({0, 9, -12});
        cam.transform().SetEulerAngles({28, 0, 0});
        world.CreateObject("Sun").AddComponent<DirectionalLight>();

        auto mesh = [&](MeshShape s, Vec3 size, int seg) {
            MeshBuilder::ShapeOptions o;
            o.size = size;
            o.segments = seg;
            meshes.push_back(MeshBuilder::Make(s, o));
            return meshes.back().get();
        };
        Mesh* shapes[] = {mesh(MeshShape::Cube, {1, 1, 1}, 0), mesh(MeshShape::RoundedBox, {1, 1, 1}, 1),
                          mesh(MeshShape::Cylinder, {0.8f, 1, 0.8f}, 8), mesh(MeshShape::Sphere, {0.8f, 0.8f, 0.8f}, 8),
                          mesh(MeshShape::Cone, {0.8f, 1, 0.8f}, 8)};
        Color palette[] = {{0.95f, 0.3f, 0.35f, 1}, {0.25f, 0.6f, 1, 1}, {1, 0.8f, 0.15f, 1},
                           {0.35f, 0.85f, 0.45f, 1}, {0.7f, 0.4f, 1, 1}, {1, 0.55f, 0.2f, 1}};
        for (Color c : palette) {
            materials.push_back(std::make_unique<Material>(Shader::Lit(), c));
        }
        // The seventh material is for the track alone: props index with i % 6 and so never reach
        // it.
        materials.push_back(std::make_unique<Material>(Shader::Lit(), Color(0.93f, 0.91f, 0.86f, 1)));
        Mesh* ground = mesh(MeshShape::Plane, {12, 0, 400}, 1);
        SceneObject& g = world.CreateObject("Track");
        g.transform().SetPosition({0, 0, 190});
        auto& gr = g.AddComponent<MeshRenderer>();
        gr.mesh = ground;
        gr.SetSharedMaterial(materials.back().get());
        for (int i = 0; i < 1999; ++i) {
            SceneObject& o = world.CreateObject("Prop");
            // Nine props to a row, x from -4 to 4, rows 1.7 apart. The last prop, i = 1998, is in
            // row 222 at z = 377.4.
            float x = float(i % 9) - 4.0f;
            float z = float(i / 9) * 1.7f;
            o.transform().SetPosition({x, 0.5f, z});
            auto& r = o.AddComponent<MeshRenderer>();
            r.mesh = shapes[i % 5];
            r.SetSharedMaterial(materials[i % 6].get());
            r.castShadows = i % 3 == 0;
            // The same i % 5 picks the shape, so all 400 moving props are cubes.
            if (i % 5 == 0) moving.push_back(&o.transform());
        }
        SceneObject& fx = world.CreateObject("Spray");
        fx.transform().SetPosition({0, 1.5f, 2});
        auto& ps = fx.AddComponent<ParticleSystem>();
        ps.emissionRate = 120;
        ps.startLifetime = 1;
        // A fixed seed keeps the spray the same from run to run, so timings can be compared.
        ps.randomSeed = 3;
    }
    // Computes the height from the clock instead of adding to it, so nothing drifts: y stays
    // between 0.2 and 0.8, and the index shifts each prop's phase. Writing the positions every
    // frame makes the renderer handle changed transforms as well as still ones.
    void Animate(World& world) {
        float t = static_cast<float>(world.time().time());
        for (size_t i = 0; i < moving.size(); ++i) {
            Vec3 p = moving[i]->position();
            p.y = 0.5f + 0.3f * std::sin(t * 3 + float(i));
            moving[i]->SetPosition(p);
        }
    }
};

// Sorts the caller's samples in place and picks by index: with 300 frames the median is element
// 150 and the 99th percentile element 297, the third slowest. The early return keeps an empty list
// from being indexed.
void Report(benchmark::State& state, std::vector<double>& ms, const RenderStats& s) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["instances"] = s.instances;
}

// Shared frame loop for a world that already holds its level and renderer. It times each frame
// itself because percentiles need the single samples, while the library reports a time averaged
// over the iterations.
void RunFrames(benchmark::State& state, World& world, Level& level, Renderer& renderer, bool finishGl) {
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);  // warm caches and uploads
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        level.Animate(world);
        world.input().BeginFrame();
        world.Step(1.0f / 60);
        // Without a GL backend there is nothing to wait for, and the sample ends when Step
        // returns.
        if (finishGl) {
            std::vector<uint8_t> px;
            // A one-pixel read waits for the GPU to finish the frame.
            renderer.ReadFramebuffer(0, 0, 1, 1, px);
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // The times cover the whole loop, but the stats are read once here, after the last frame.
    Report(state, ms, renderer.stats());
}

void BM_Frame2000ObjectsLlvmpipe(benchmark::State& state) {
    // The final 0 means do not overwrite: a video driver already set in the environment wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    // SDL applies these attributes when the window and context are created, so they have to be set
    // first. Core 3.3 matches the RenderApi::OpenGL33 asked for below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    // This covers a failed window too, since ctx is then null; only a window that exists is
    // destroyed.
    if (!ctx) {
        state.SkipWithError("no GL context");
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    {
        // The extra scope destroys the level, renderer and world while the GL context still
        // exists, as their GL objects can only be released with a current context.
        World world;
        std::string error;
        auto r = Renderer::Create(RenderApi::OpenGL33, &error);
        if (!r) {
            state.SkipWithError(error.c_str());
        } else {
            Renderer& renderer = world.AddSystem(std::move(r));
            // Unset keeps the renderer's own default. atoi turns text that is not a number into 0,
            // which switches batching off.
            if (const char* b = std::getenv("PR_CPU_BATCHING")) renderer.settings().cpuBatching = std::atoi(b);
            Level level;
            level.Build(world);
            RunFrames(state, world, level, renderer, true);
        }
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// A fixed iteration count gives every run the same 300 samples, so the percentiles stay
// comparable.
BENCHMARK(BM_Frame2000ObjectsLlvmpipe)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_Frame2000ObjectsCpuOnly(benchmark::State& state) {
    World world;
    Renderer& renderer = world.AddSystem(Renderer::Create(RenderApi::Null));
    Level level;
    level.Build(world);
    RunFrames(state, world, level, renderer, false);
}
BENCHMARK(BM_Frame2000ObjectsCpuOnly)->Unit(benchmark::kMillisecond)->Iterations(300);

// The same level with 20,000 idle scenery pieces out of the camera's view: what culling costs per idle renderer
// (their world bounds are kept from frame to frame).
void BM_Frame2000ObjectsAmong20kIdleCpuOnly(benchmark::State& state) {
    World world;
    Renderer& renderer = world.AddSystem(Renderer::Create(RenderApi::Null));
    Level level;
    level.Build(world);
    // Build must have run, since these vectors are empty before it. Braced initialisers are
    // evaluated left to right, so index 2 is the cylinder.
    Mesh* tree = level.meshes[2].get();
    for (int i = 0; i < 20000; ++i) {
        SceneObject& o = world.CreateObject("Scenery");
        // Rows of 100 pieces with x from -50 to 49; 200 rows run from z = -40 back to z = -239,
        // while the camera stands at z = -12 and looks towards +Z.
        o.transform().SetPosition({float(i % 100) - 50.0f, 0.5f, -40.0f - float(i / 100)});  // behind the camera
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = tree;
        r.SetSharedMaterial(level.materials[3].get());
    }
    RunFrames(state, world, level, renderer, false);
}
BENCHMARK(BM_Frame2000ObjectsAmong20kIdleCpuOnly)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
    // "1080x1920" sets both numbers; "720" alone sets the width and leaves the height at 960.
    if (const char* s = std::getenv("PR_BENCH_SIZE")) std::sscanf(s, "%dx%d", &kW, &kH);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
