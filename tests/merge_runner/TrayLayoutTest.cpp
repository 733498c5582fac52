// The shipped merge-runner levels' tray on every device profile: each slot and the run pad whole inside the safe
// area, and as far above its bottom (in the 9:16 view the camera keeps) as on the 9:16 screen it was
// composed on, so a tall phone neither leaves an empty band under it nor hides it under the home bar.
#include <fstream>

#include <nlohmann/json.hpp>

#include "framework/Data.h"
#include "platform/device/DeviceProfile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "ui/ShellFixture.h"

namespace {

std::vector<std::string> MergeRunnerScenes() {
    std::vector<std::string> out;
    std::ifstream build(std::string(PR_CONTENT_DIR) + "/build.json");
    const nlohmann::json list = nlohmann::json::parse(build)["levels"];
    for (const auto& name : list) {
        std::ifstream scene(std::string(PR_CONTENT_DIR) + "/scenes/" + name.get<std::string>() + ".json");
        const std::string text((std::istreambuf_iterator<char>(scene)), {});
        if (text.find("\"MergeRunnerPlayerController\"") != std::string::npos) out.push_back(name);
    }
    return out;
}

class TrayLayoutTest : public shell_test::ShellTest {
protected:
    bool ShippedBuildList() const override { return true; }
    void SetUp() override {
        ShellTest::SetUp();
        platform::PhysicsWorld::Of(world);
    }

    // Per holder of the tray: its box's lowest and highest screen row and its leftmost and rightmost column.
    struct Box {
        std::string name;
        float bottom, top, left, right;
    };
    std::vector<Box> TrayBoxes() {
        std::vector<Box> out;
        platform::Camera* camera = platform::Camera::main(world);
        EXPECT_NE(camera, nullptr);
        if (!camera) return out;
        for (const char* name : {"MergeSlot 1", "MergeSlot 2", "MergeSlot 3", "MergeSlot 4", "RunHolder"}) {
            platform::SceneObject* o = world.Find(name);
            EXPECT_NE(o, nullptr) << name;
            if (!o) continue;
            const platform::Vec3 half = o->GetComponent<platform::BoxCollider>()->size() * 0.5f;
            Box b{name, 1e9f, -1e9f, 1e9f, -1e9f};
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    const platform::Vec3 s =
                        camera->WorldToScreenPoint(o->transform().TransformPoint(platform::Vec3(sx * half.x, sy * half.y, 0)));
                    b.bottom = std::min(b.bottom, s.y), b.top = std::max(b.top, s.y);
                    b.left = std::min(b.left, s.x), b.right = std::max(b.right, s.x);
                }
            out.push_back(b);
        }
        return out;
    }
};

TEST_F(TrayLayoutTest, TheTraySitsAboveTheSafeBottomAsOnTheComposedScreen) {
    const std::vector<std::string> scenes = MergeRunnerScenes();
    ASSERT_GE(scenes.size(), 1u);
    for (const std::string& scene : scenes) {
        float composedGap = -1;  // the lowest slot's height above the screen's bottom on a 9:16 profile
        for (bool composed : {true, false})
            for (const platform::DeviceProfile& p : platform::DeviceProfile::All()) {
                if (composed != (p.width * 16 == p.height * 9)) continue;
                SCOPED_TRACE(scene + " on " + p.name);
                world.screen().Set(p.width, p.height, p.safeArea(), p.dpi);
                prefs().SetFloat(Data::Version, 1);
                LoadPanels(scene);
                const platform::ScreenRect safe = p.safeArea();
                float lowest = 1e9f;
                for (const Box& b : TrayBoxes()) {
                    EXPECT_GE(b.bottom, safe.y) << b.name;
                    EXPECT_LE(b.top, safe.y + safe.height) << b.name;
                    EXPECT_GE(b.left, safe.x) << b.name;
                    EXPECT_LE(b.right, safe.x + safe.width) << b.name;
                    lowest = std::min(lowest, b.bottom);
                }
                // The camera keeps the 9:16 view's width on narrower screens and its height on wider ones.
                const float unit = std::min(static_cast<float>(p.width), p.height * 9.0f / 16.0f);
                const float gap = (lowest - safe.y) / unit;
                if (composed && composedGap < 0) composedGap = gap;
                ASSERT_GE(composedGap, 0) << "no 9:16 profile";
                EXPECT_NEAR(gap, composedGap, 0.01f);
                for (platform::SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
            }
    }
}

}  // namespace
