// The OpenGL backend: the screen grab, a frame of 2000 objects in the budgets, and the built-in programs as GLES.
// (The game's shaders are drawn and checked in tests/framework/shaders.)
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "GlContext.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Trail.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {

constexpr int kW = 540, kH = 960;

class GlRenderTest : public testing_support::WorldTest {
protected:
    static inline std::unique_ptr<render_test::GlContext> context;
    static void SetUpTestSuite() { context = std::make_unique<render_test::GlContext>(kW, kH); }
    static void TearDownTestSuite() { context.reset(); }

    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> mats;
    std::vector<std::unique_ptr<Texture2D>> textures;
    std::vector<uint8_t> pixels;  // top row first

    void SetUp() override {
        if (!context->ok()) GTEST_SKIP() << "no OpenGL context can be made here: " << context->error();
        world.screen().Set(kW, kH, {0, 0, float(kW), float(kH)});
        std::string error;
        auto r = Renderer::Create(RenderApi::OpenGL33, &error);
        ASSERT_TRUE(r) << error;
        renderer = &world.AddSystem(std::move(r));
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        camera->fieldOfView = 50;
        cam.transform().SetPosition({0, 5, -10});
        cam.transform().LookAt({0, 1.2f, 0});
        SceneObject& sun = world.CreateObject("Sun");
        sun.transform().SetEulerAngles({50, -30, 0});
        sun.AddComponent<DirectionalLight>();
    }

    Mesh* MakeMesh(MeshShape s, MeshBuilder::ShapeOptions o = {}) {
        meshes.push_back(MeshBuilder::Make(s, o));
        return meshes.back().get();
    }
    Material* MakeMat(Shader& s, Color c) {
        mats.push_back(std::make_unique<Material>(s, c));
        return mats.back().get();
    }
    MeshRenderer& Place(const char* name, Mesh* mesh, Material* mat, Vec3 pos) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(pos);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.SetSharedMaterial(mat);
        return r;
    }

    void Capture() {
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    // Screen point (origin bottom left) to colour.
    Color At(int x, int y) const {
        x = std::clamp(x, 0, kW - 1);
        y = std::clamp(y, 0, kH - 1);
        const uint8_t* p = &pixels[(size_t(kH - 1 - y) * kW + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    Color AtWorld(Vec3 p) const {
        Vec3 s = camera->WorldToScreenPoint(p);
        return At(int(s.x), int(s.y));
    }
    static float Lum(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
};

TEST_F(GlRenderTest, ScreenGrabCopiesTheSceneBeforeTheUi) {
    camera->backgroundColor = {0.2f, 0.6f, 0.3f, 1};
    UiBatch ui;
    Color c(1, 0, 0, 1);
    ui.vertices = {{{0, 0}, {0, 0}, c}, {{float(kW), 0}, {1, 0}, c}, {{float(kW), float(kH)}, {1, 1}, c}, {{0, float(kH)}, {0, 1}, c}};
    ui.indices = {0, 1, 2, 0, 2, 3};
    ui.commands = {{0, 0, 6, false, {}}};
    struct Grab {
        Renderer* r;
        Texture2D tex{kW, kH, 3, false};
        int grabs = 0;
        void OnEnd(Camera&) {
            if (grabs++ == 0) {
                EXPECT_TRUE(tex.ReadPixels(*r, {0, 0, float(kW), float(kH)}, 0, 0));
            }
            tex.Apply();
        }
    } grab{renderer};
    Camera::OnEndCameraRendering.Subscribe(&grab, &Grab::OnEnd);
    renderer->SubmitUi(ui);
    Frames(1);
    Camera::OnEndCameraRendering.Unsubscribe(&grab, &Grab::OnEnd);
    // The grab has the background, not the red UI drawn over everything afterwards.
    Color g = grab.tex.GetPixel(10, 10);
    EXPECT_NEAR(g.r, 0.2f, 0.01f);
    EXPECT_NEAR(g.g, 0.6f, 0.01f);
    Capture();
    EXPECT_NEAR(At(10, 10).r, 1.0f, 0.01f);
}

TEST_F(GlRenderTest, TwoThousandObjectsStayInTheBudgets) {
    std::vector<Mesh*> shapes = {MakeMesh(MeshShape::Cube), MakeMesh(MeshShape::RoundedBox, {{1, 1, 1}, 1}),
                                 MakeMesh(MeshShape::Cylinder, {{1, 1, 1}, 8}), MakeMesh(MeshShape::Sphere, {{1, 1, 1}, 8})};
    std::vector<Material*> m;
    for (int i = 0; i < 6; ++i) m.push_back(MakeMat(Shader::Lit(), Color(0.15f * i, 0.6f, 0.9f, 1)));
    for (int i = 0; i < 2000; ++i) {
        MeshRenderer& r = Place("o", shapes[i % 4], m[i % 6], {float(i % 40) - 20, 0.5f, float(i / 40) * 1.5f});
        r.castShadows = true;
    }
    Frames(2);
    EXPECT_LE(renderer->stats().drawCalls, 100);
    EXPECT_LE(renderer->stats().triangles, 100000);
    // Small meshes merged on the CPU look the same as drawn instanced.
    renderer->settings().cpuBatching = 0;
    Frames(1);
    Capture();
    std::vector<uint8_t> instanced = pixels;
    renderer->settings().cpuBatching = 1;
    Frames(1);
    Capture();
    size_t differing = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        differing += std::abs(int(pixels[i]) - int(instanced[i])) + std::abs(int(pixels[i + 1]) - int(instanced[i + 1])) +
                         std::abs(int(pixels[i + 2]) - int(instanced[i + 2])) > 12;
    EXPECT_LT(differing, pixels.size() / 4 / 500) << "pixels that differ between merged and instanced drawing";
    // Most of the lower half of the view is covered by objects.
    int covered = 0, total = 0;
    Color bg = camera->backgroundColor;
    for (int y = 0; y < kH / 2; y += 8)
        for (int x = 0; x < kW; x += 8) {
            Color c = At(x, y);
            covered += std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 0.05f;
            ++total;
        }
    EXPECT_GT(covered, total / 5);
    EXPECT_TRUE(SaveScreenshotPng(*renderer, (std::filesystem::current_path() / "render_test_2000.png").string()));
}

TEST_F(GlRenderTest, AShaderThatDoesNotCompileDrawsAsLitAndSaysSo) {
    static Shader broken("Broken", "void main() { fragColor = noSuchValue; }\n");
    MeshBuilder::ShapeOptions box;
    box.size = {2, 2, 2};
    Place("Box", MakeMesh(MeshShape::Cube, box), MakeMat(broken, {0.95f, 0.25f, 0.3f, 1}), {0, 1.2f, 0});
    Frames(2);
    Capture();
    EXPECT_TRUE(Log::Contains("Renderer: the shader \"Broken\" does not compile; drawn as Lit"));
    Color c = AtWorld({0, 1.2f, -1});
    EXPECT_GT(c.r, 0.6f);
    EXPECT_LT(c.g, 0.45f);
}

TEST(GlesShaders, AllProgramsCompileAsGles30) {
    render_test::GlContext es(64, 64, true);
    if (!es.ok()) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made here: " << es.error();
    std::string error;
    auto backend = MakeGlBackend(true, &error);
    EXPECT_TRUE(backend) << error;
}

}  // namespace
