// The OpenGL backend: the screen grab, a frame of 2000 objects in the budgets, and the built-in programs as GLES.
// (The game's shaders are drawn and checked in tests/framework/shaders.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "GlSceneFixture.h"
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

class GlRenderTest : public render_test::GlSceneTest {};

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

TEST_F(GlRenderTest, AGreyAndAlphaTextureDrawsExactlyAsItsRgbaForm) {
    // An 8 x 8 picture of greys and alphas (glyph coverage with its outline, a grey sprite) held in two channels
    // and in four, each drawn magnified (so filtering blends texels) plainly and as an outlined glyph. Both halves
    // of the screen come out the same, pixel for pixel.
    constexpr int n = 8;
    std::vector<uint8_t> grey(n * n * 2), rgba(n * n * 4);
    for (int i = 0; i < n * n; ++i) {
        const uint8_t l = static_cast<uint8_t>((i * 37) % 256), a = static_cast<uint8_t>(255 - (i * 53) % 256);
        grey[i * 2] = l;
        grey[i * 2 + 1] = a;
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = l;
        rgba[i * 4 + 3] = a;
    }
    const TextureId two = renderer->CreateTexture(n, n, 2, grey.data(), true);
    const TextureId four = renderer->CreateTexture(n, n, 4, rgba.data(), true);
    ASSERT_NE(two, 0u);
    ASSERT_NE(four, 0u);
    int channels = 0, w = 0, h = 0;
    ASSERT_TRUE(renderer->TextureSize(two, w, h, &channels));
    EXPECT_EQ(channels, 2);

    UiBatch ui;
    const float half = kW / 2.0f;
    auto quad = [&](TextureId tex, float x, float y, float size, Color outline) {
        const uint32_t base = static_cast<uint32_t>(ui.vertices.size());
        const Color c(0.9f, 0.5f, 0.2f, 1);
        ui.vertices.push_back({{x, y}, {0, 0}, c, outline});
        ui.vertices.push_back({{x + size, y}, {1, 0}, c, outline});
        ui.vertices.push_back({{x + size, y + size}, {1, 1}, c, outline});
        ui.vertices.push_back({{x, y + size}, {0, 1}, c, outline});
        const uint32_t first = static_cast<uint32_t>(ui.indices.size());
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) ui.indices.push_back(base + k);
        ui.commands.push_back({tex, first, 6, false, {}});
    };
    for (auto [tex, x] : {std::pair{two, 0.0f}, std::pair{four, half}}) {
        quad(tex, x + 10, 20, 250, Color(0, 0, 0, 0));
        quad(tex, x + 10, 400, 250, Color(0.1f, 0.2f, 0.8f, 1));
    }
    renderer->SubmitUi(ui);
    Frames(1);
    Capture();
    const uint8_t* background = &pixels[0];  // the top left corner: no quad
    int differing = 0, drawn = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW / 2; ++x) {
            const uint8_t* l = &pixels[(size_t(y) * kW + x) * 4];
            const uint8_t* r = &pixels[(size_t(y) * kW + x + kW / 2) * 4];
            if (!std::equal(l, l + 4, r)) ++differing;
            if (!std::equal(l, l + 3, background)) ++drawn;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 2 * 200 * 200);
    renderer->DestroyTexture(two);
    renderer->DestroyTexture(four);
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

// Once on the GPU, a mesh built from its fields keeps no arrays on the CPU; when its GPU copy is gone (the
// object left the scene long enough, as over a scene reload) it is uploaded again from its fields and draws the
// same. Small meshes batched on the CPU keep their arrays.
TEST_F(GlRenderTest, ADrawnMeshLivesOnTheGpuAloneAndComesBackTheSame) {
    Mesh ball;
    ball.shape = MeshShape::Sphere;
    ball.segments = 32;
    Material* red = MakeMat(Shader::Lit(), Color(0.9f, 0.2f, 0.1f, 1));
    MeshRenderer* r = &Place("Ball", &ball, red, {0, 1.2f, 0});
    Mesh box;
    box.shape = MeshShape::Cube;
    for (int i = 0; i < 6; ++i) Place("Box", &box, red, {float(i) - 3, 0, 3});
    Frames(1);
    Capture();
    const std::vector<uint8_t> first = pixels;
    ASSERT_GT(ball.vertexCount(), 300u);
    EXPECT_TRUE(ball.arraysReleased());
    EXPECT_FALSE(box.arraysReleased());
    Frames(1);
    Capture();
    EXPECT_EQ(pixels, first);
    // The scene goes, long enough for the GPU copy to be given back, and comes again with the same mesh.
    world.DestroyImmediate(r->sceneObject());
    Frames(721);
    EXPECT_TRUE(ball.arraysReleased());
    Place("Ball", &ball, red, {0, 1.2f, 0});
    Frames(1);
    Capture();
    EXPECT_EQ(pixels, first);
    EXPECT_TRUE(ball.arraysReleased());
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
