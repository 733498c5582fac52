/*
 * Tests derived from this fixture share one GL context per suite, while the renderer, camera and
 * sun are set up anew for each test. A test places objects, runs frames, then calls Capture, which
 * copies the frame into pixels. At and AtWorld read that copy, not the GPU, so they need an
 * earlier Capture and show nothing drawn since.
 */
#pragma once
// A world drawn by the OpenGL renderer into a hidden 540 x 960 window: a main camera looking at the middle of the
// scene, a sun, helpers that own the meshes and materials they make, and the frame read back as pixels.
// Engine code only: the game's shader tests build on it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GlContext.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "support/WorldFixture.h"

namespace render_test {

class GlSceneTest : public testing_support::WorldTest {
protected:
    static constexpr int kW = 540, kH = 960;

    // Outlives every test of the suite, so GL objects released with a test still have their
    // context.
    static inline std::unique_ptr<GlContext> context;
    static void SetUpTestSuite() { context = std::make_unique<GlContext>(kW, kH); }
    static void TearDownTestSuite() { context.reset(); }

    // Not owned: SetUp moves the renderer into the world and keeps this pointer. It stays null
    // when SetUp skips.
    platform::Renderer* renderer = nullptr;
    platform::Camera* camera = nullptr;
    // Held by pointer so that the addresses given out stay valid as the vector grows.
    std::vector<std::unique_ptr<platform::Mesh>> meshes;
    std::vector<std::unique_ptr<platform::Material>> mats;
    std::vector<std::unique_ptr<platform::Texture2D>> textures;
    std::vector<uint8_t> pixels;  // top row first

    void SetUp() override {
        using namespace platform;
        // After a skip in SetUp, GoogleTest doesn't run the test body, so tests needn't check
        // renderer for null.
        if (!context->ok()) GTEST_SKIP() << "no OpenGL context can be made here: " << context->error();
        // The screen must match the window size, since AtWorld uses screen points as pixel
        // coordinates.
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

    platform::Mesh* MakeMesh(platform::MeshShape s, platform::MeshBuilder::ShapeOptions o = {}) {
        meshes.push_back(platform::MeshBuilder::Make(s, o));
        return meshes.back().get();
    }
    platform::Material* MakeMat(platform::Shader& s, platform::Color c) {
        mats.push_back(std::make_unique<platform::Material>(s, c));
        return mats.back().get();
    }
    platform::MeshRenderer& Place(const char* name, platform::Mesh* mesh, platform::Material* mat, platform::Vec3 pos) {
        platform::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(pos);
        auto& r = o.AddComponent<platform::MeshRenderer>();
        r.mesh = mesh;
        r.SetSharedMaterial(mat);
        return r;
    }

    // The size checks guard the indexing in At. A failed one ends Capture only, not the calling
    // test.
    void Capture() {
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    // Screen point (origin bottom left) to colour.
    platform::Color At(int x, int y) const {
        x = std::clamp(x, 0, kW - 1);
        y = std::clamp(y, 0, kH - 1);
        // Rows are flipped: At(10, 10) reads row 960 - 1 - 10 = 949, at byte (949 * 540 + 10) * 4
        // = 2049880.
        const uint8_t* p = &pixels[(size_t(kH - 1 - y) * kW + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    // Depth is ignored: whatever covers the point gives the colour, and a point off screen reads
    // the nearest edge pixel.
    platform::Color AtWorld(platform::Vec3 p) const {
        platform::Vec3 s = camera->WorldToScreenPoint(p);
        return At(int(s.x), int(s.y));
    }
    static float Lum(platform::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
};

}  // namespace render_test
