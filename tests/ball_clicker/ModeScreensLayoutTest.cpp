// The modes screen and the ball clicker on every phone the game emulates: controls inside the safe area, large enough
// to touch and apart from each other, labels that read, and the whole row of slots with the balls' hop in view
// between the HUD and the buttons.
#include "ball_clicker/MergeClickerGameController.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Selectable.h"
#include "platform/device/DeviceProfile.h"
#include "platform/render/Camera.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {

// A touch target of 48 dp; a legible label in units of the 1080-wide reference layout.
constexpr float kMinTouchDp = 48;
constexpr float kMinFont = 40;

void Walk(platform::SceneObject& o, std::vector<platform::SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    out.push_back(&o);
    for (platform::Transform* c : o.transform().children()) Walk(c->sceneObject(), out);
}

bool Overlap(const platform::ScreenRect& a, const platform::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class ModeScreensLayoutTest : public ShellTest {
protected:
    std::vector<std::string> BuildScenes() const override { return {"Loader", "Modes", "Ball Clicker"}; }

    // The controls shown, checked one by one; `screenControl` (the tap area) may lie under the others.
    std::vector<platform::ScreenRect> CheckControls(const platform::DeviceProfile& d,
                                                    const std::string& screenControl) {
        const float minTouch = kMinTouchDp * d.dpi / 160.0f;  // pixels
        const platform::ScreenRect safe = d.safeArea();
        std::vector<platform::SceneObject*> shown;
        Walk(*Object("Canvas"), shown);
        std::vector<platform::ScreenRect> controls;
        for (platform::SceneObject* o : shown) {
            auto* rect = o->GetComponent<platform::RectTransform>();
            if (!rect) continue;
            const platform::ScreenRect r = rect->screenRect();
            if (auto* label = o->GetComponent<platform::TextLabel>(); label && !label->text().empty())
                EXPECT_GE(label->renderedFontSize(), kMinFont) << o->name() << " \"" << label->text() << "\"";
            if (!o->GetComponent<platform::Selectable>() || o->name() == screenControl) continue;
            EXPECT_GE(std::min(r.width, r.height), minTouch) << o->name();
            EXPECT_GE(r.x, safe.x - 0.5f) << o->name();
            EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f) << o->name();
            EXPECT_GE(r.y, safe.y - 0.5f) << o->name();
            EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f) << o->name();
            for (const platform::ScreenRect& other : controls) EXPECT_FALSE(Overlap(r, other)) << o->name();
            controls.push_back(r);
        }
        return controls;
    }
};

TEST_F(ModeScreensLayoutTest, EveryPhoneShowsBothScreensWhole) {
    prefs().SetFloat(Data::Version, 1);
    prefs().SetInt(Data::Tutorial, 1);
    prefs().SetInt(Data::Level, 128);
    prefs().SetFloat(Data::TotalCurrency, 123456);  // a long wallet text
    for (const platform::DeviceProfile& d : platform::DeviceProfile::All()) {
        if (d.followsWindow) continue;
        SCOPED_TRACE(d.name);
        world.screen().Set(d.width, d.height, d.safeArea(), d.dpi);

        ASSERT_TRUE(scenes->LoadSceneNow("Modes"));
        Frames(1);
        EXPECT_EQ(CheckControls(d, "").size(), 3u);

        ASSERT_TRUE(scenes->LoadSceneNow("Ball Clicker"));
        Frames(1);
        std::vector<platform::ScreenRect> controls = CheckControls(d, "TapArea");
        EXPECT_EQ(controls.size(), 4u);  // pause, back, add, merge

        // The slots, the top of the highest hop and the merge point lie between the buttons, on the screen.
        platform::Camera* camera = platform::Camera::main(world);
        ASSERT_NE(camera, nullptr);
        const float ball = 0.25f;  // the largest ball's radius
        for (const platform::Vec3& p :
             {platform::Vec3(-2.0f - ball, 0.5f - ball, 0), platform::Vec3(2.5f + ball, 0.5f - ball, 0),
              platform::Vec3(-2.0f - ball, 2.5f + ball, 0), platform::Vec3(2.5f + ball, 2.5f + ball, 0),
              MergeClickerGameController::kMergePoint}) {
            const platform::Vec3 s = camera->WorldToScreenPoint(p);
            EXPECT_GT(s.x, 0) << p.x << ", " << p.y;
            EXPECT_LT(s.x, static_cast<float>(d.width)) << p.x << ", " << p.y;
            for (const platform::ScreenRect& c : controls)
                EXPECT_FALSE(c.Contains({s.x, s.y})) << p.x << ", " << p.y << " is under a button";
        }
    }
}

}  // namespace
