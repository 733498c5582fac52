// A run of the shipped Level 3 on a small phone, as the player sees it: the gate labels the camera passes over never
// spread their glyphs across the screen. They did, for single frames, when a label came nearer than the camera's
// near plane: its outline colour covered the whole world.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneManager.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/motion/TweenEngine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"

namespace {

using namespace platform;

TEST(TrackLabelsTest, GateLabelsPassingUnderTheCameraStayOnTheScreen) {
    World world;
    DeviceOptions options;
    options.profile = "phone-small";
    std::string error;
    std::unique_ptr<Device> device = Device::Create(true, options, error);
    ASSERT_NE(device, nullptr) << error;
    device->Install(world);
    world.EmplaceSystem<Prefs>();
    TweenEngine::Install(world);
    PhysicsWorld::Of(world);
    CanvasSystem& canvas = world.EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
    world.EmplaceSystem<AudioSystem>(AudioOutput::Silent);
    AssetDatabase db(PR_CONTENT_DIR);
    SceneManager& scenes = world.EmplaceSystem<SceneManager>(world, db);
    ASSERT_TRUE(scenes.LoadSceneNow("Level 3"));

    const float w = static_cast<float>(world.screen().width()), h = static_cast<float>(world.screen().height());
    // The frames that went dark were near 7.90, 10.25, 15.50 and 17.95 s: one glyph's triangles, thousands of
    // screens wide, laid over the screen. Nothing the canvas draws on the screen is larger than the screen.
    for (int frame = 1; frame <= 18 * 60; ++frame) {
        world.input().BeginFrame();
        if (frame == 30) {
            world.input().FeedPointerDown({270, 480});
            world.input().FeedPointerUp({270, 480});
        }
        world.Step(1.0f / 60);
        canvas.BuildFrame(world);
        const UiGeometry& g = canvas.frame();
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
            Vec2 lo(1e30f), hi(-1e30f);
            for (size_t k = 0; k < 3; ++k) {
                lo = glm::min(lo, g.vertices[g.indices[i + k]].position);
                hi = glm::max(hi, g.vertices[g.indices[i + k]].position);
            }
            const bool onScreen = hi.x > 0 && hi.y > 0 && lo.x < w && lo.y < h;
            if (!onScreen) continue;
            ASSERT_LT((hi.x - lo.x) / w, 2.0f) << "a triangle " << lo.x << ".." << hi.x << " wide at " << frame / 60.0f << " s";
            ASSERT_LT((hi.y - lo.y) / h, 2.0f) << "a triangle " << lo.y << ".." << hi.y << " high at " << frame / 60.0f << " s";
        }
    }
    for (SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
}

}  // namespace
