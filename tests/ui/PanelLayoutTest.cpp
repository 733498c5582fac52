// The panels as laid out on every device profile: every control is a comfortable touch target and every label
// reads; everything sits inside the safe area with a margin while the dimming backdrops cover the whole screen; a
// panel shown over the game takes every tap; and the fill scene's ring track stays clear of the HUD.
#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventTrigger.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Selectable.h"
#include "platform/device/DeviceProfile.h"
#include "platform/motion/Spline.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderComponent.h"
#include "ui/GameOverPanel.h"
#include "ui/GamePlayPanel.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/PausePanel.h"
#include "ui/SettingsPanel.h"
#include "ui/ShellFixture.h"
#include "ui/StartPanel.h"

using namespace shell_test;

namespace {
// 48 dp on a phone 360 dp wide, in units of the 1080-wide reference layout.
constexpr float kMinTouch = 48.0f * 1080 / 360;
// Labels drawn at least this large (reference units) stay legible on a 540 x 960 screen.
constexpr float kMinFont = 40;
// Nothing but a backdrop comes nearer than this to the edges of the safe area (reference units).
constexpr float kMargin = 16;

// Lists an object before its children and skips a whole branch at the first inactive object, so
// hidden panels take no part in the checks.
void Walk(platform::SceneObject& o, std::vector<platform::SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    out.push_back(&o);
    for (platform::Transform* c : o.transform().children()) Walk(c->sceneObject(), out);
}

// Tells whether an object puts anything on screen. A fully transparent image does not, and the
// object may then still count through its label.
bool Draws(platform::SceneObject& o) {
    if (auto* image = o.GetComponent<platform::Image>(); image && image->enabled() && image->color().a > 0) return true;
    auto* label = o.GetComponent<platform::TextLabel>();
    return label && label->enabled() && !label->text().empty();
}

// A control that draws nothing still takes taps, so this is asked apart from Draws. A selectable
// counts only while enabled, an event trigger by being there.
bool Takes(platform::SceneObject& o) {
    auto* s = o.GetComponent<platform::Selectable>();
    return (s && s->enabled()) || o.GetComponent<platform::EventTrigger>();
}

// The tolerance, in pixels, lets an edge lie half a pixel outside, as rounding in the layout can
// put it there.
bool Inside(const platform::ScreenRect& r, const platform::ScreenRect& area, float tolerance = 0.5f) {
    return r.x >= area.x - tolerance && r.y >= area.y - tolerance && r.x + r.width <= area.x + area.width + tolerance &&
           r.y + r.height <= area.y + area.height + tolerance;
}

// Strict comparisons: rectangles that only share an edge, one ending at x = 100 and the other
// starting there, do not overlap.
bool Overlap(const platform::ScreenRect& a, const platform::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Climbs from the object through its parents. The root counts as below itself, and null, a tap
// that hit nothing, gives false.
bool Below(const platform::SceneObject* o, const platform::SceneObject& root) {
    for (const platform::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->sceneObject() == &root) return true;
    return false;
}

std::string Describe(const platform::ScreenRect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + " x " +
           std::to_string(r.height);
}
}  // namespace

namespace platform {
// GoogleTest finds this by the namespace of the type, so it has to stand in platform. Failures
// then print the profile's name instead of its bytes.
void PrintTo(const DeviceProfile& p, std::ostream* os) { *os << p.name; }
}  // namespace platform

// Runs each test once per device profile. SetUp gives the world that device's screen, the test
// brings up panels, and Check or CheckTakesEveryTap measures what is then on the canvas.
// Rectangles are in pixels while the limits are in reference units, and scale converts between the
// two.
class PanelLayoutTest : public ShellTest, public testing::WithParamInterface<platform::DeviceProfile> {
protected:
    // Pixels per reference unit.
    float scale = 1;
    platform::ScreenRect screen, safe;

    void SetUp() override {
        ShellTest::SetUp();
        const platform::DeviceProfile& p = GetParam();
        // Set before a test loads its panels, so that they are laid out for this screen from the
        // start.
        world.screen().Set(p.width, p.height, p.safeArea(), p.dpi);
        screen = {0, 0, static_cast<float>(p.width), static_cast<float>(p.height)};
        safe = p.safeArea();
        scale = platform::Canvas::ScaleFor({screen.width, screen.height}, {1080, 1920}, 0.5f);
    }

    // Measures everything active under the canvas, not one panel; the argument only labels
    // failures.
    void Check(const std::string& what) {
        SCOPED_TRACE(what);
        std::vector<platform::SceneObject*> shown;
        Walk(*Object("Canvas"), shown);
        // The margin is turned into pixels to match the rectangles: at a scale of 0.5, 16 units
        // are 8 pixels.
        const float m = kMargin * scale;
        const platform::ScreenRect inner{safe.x + m, safe.y + m, safe.width - 2 * m, safe.height - 2 * m};
        int controls = 0;
        for (platform::SceneObject* o : shown) {
            auto* rect = o->GetComponent<platform::RectTransform>();
            if (!rect) continue;
            const platform::ScreenRect r = rect->screenRect();
            // A backdrop is known by its size, not its name: at least as wide and as high as the
            // safe area. Plain full-size containers fall under this too and pass, as they draw
            // nothing.
            const bool backdrop = r.width >= safe.width - 0.5f && r.height >= safe.height - 0.5f;
            if (backdrop) {
                // The arguments are turned round on purpose: the screen has to lie inside the
                // backdrop, or a strip beside the notch would stay undimmed.
                if (Draws(*o)) EXPECT_TRUE(Inside(screen, r)) << o->name() << " dims only " << Describe(r);
            } else if (Draws(*o) || Takes(*o)) {
                // Only what is seen or tapped has to keep the margin; an empty layout group may
                // reach past it.
                EXPECT_TRUE(Inside(r, inner)) << o->name() << " at " << Describe(r) << " leaves the safe area "
                                              << Describe(safe) << " less its margin";
            }
            // A full-size tap catcher is no button, so it is neither measured nor counted as a
            // control.
            if (Takes(*o) && !backdrop) {
                ++controls;
                // The shorter side decides. Divided by the scale it is back in reference units,
                // where the limit is 48 * 1080 / 360 = 144; at a scale of 0.5 that means 72
                // pixels.
                EXPECT_GE(std::min(r.width, r.height) / scale, kMinTouch) << o->name();
            }
            if (auto* label = o->GetComponent<platform::TextLabel>(); label && !label->text().empty())
                EXPECT_GE(label->renderedFontSize(), kMinFont) << o->name() << " \"" << label->text() << "\"";
        }
        // Without this, a canvas showing nothing would pass, since the loop would find nothing to
        // fault.
        EXPECT_GT(controls, 0);
    }

    // Every point of the screen, notch bands included, lands on the panel.
    void CheckTakesEveryTap(const std::string& panelPath) {
        SCOPED_TRACE(panelPath);
        platform::SceneObject* panel = Object(panelPath);
        ASSERT_NE(panel, nullptr);
        // A grid of 13 by 21 points from 1% to 99% of the width and height. It spans the whole
        // screen and not just the safe area, so taps beside a notch are tried too.
        for (int i = 0; i <= 12; ++i)
            for (int j = 0; j <= 20; ++j) {
                const platform::Vec2 p{screen.width * (0.01f + 0.98f * i / 12), screen.height * (0.01f + 0.98f * j / 20)};
                // The topmost graphic under the point is the one that gets the tap. It may be
                // null, which fails the check as much as a hit on something behind the panel.
                platform::Graphic* top = world.GetSystem<platform::CanvasSystem>()->RaycastTop(world, p);
                EXPECT_TRUE(Below(top ? &top->sceneObject() : nullptr, *panel))
                    << "a tap at (" << p.x << ", " << p.y << ") goes to " << (top ? top->sceneObject().name() : "nothing");
            }
    }
};

TEST_P(PanelLayoutTest, EveryPanelFitsTheSafeArea) {
    prefs().SetFloat(Data::Version, 1);
    prefs().SetFloat(Data::TotalCurrency, 123456);  // a long wallet text
    // Three digits make the level texts long as well.
    prefs().SetInt(Data::Level, 128);
    LoadPanels();
    Check("StartPanel");
    // Shown in place of the panel before it and not kept in the history, so each Check meets one
    // panel at a time.
    PanelManager::ShowPanel<GamePlayPanel>(false, true);
    Check("GamePlayPanel");
    PanelManager::ShowPanel<LevelCompletedPanel>(false, true);
    Check("LevelCompletedPanel");
    PanelManager::ShowPanel<GameOverPanel>(false, true);
    Check("GameOverPanel");
    PanelManager::ShowPanel<PausePanel>(false, true);
    Check("PausePanel");
    PanelManager::ShowPanel<SettingsPanel>(false, true);
    Check("SettingsPanel");
}

// Level 2 past its tutorial opens on the fill scene: the gameplay panel, the ring purchases and the play button
// over the ring track and the merge area.
TEST_P(PanelLayoutTest, TheFillSceneFitsAndItsPanelsTakeEveryTap) {
    prefs().SetFloat(Data::Version, 1);
    prefs().SetFloat(Data::TotalCurrency, 123456);
    prefs().SetInt(Data::Level, 2);
    prefs().SetInt(Data::Tutorial, 6);
    LoadPanels("Level 2");
    // Gives the scene time to bring up its purchases and play button, which the next two lines
    // require before anything is measured.
    Seconds(1.5f);
    ASSERT_TRUE(Shown("Canvas/SafeArea/UpgradePanel"));
    ASSERT_TRUE(ComponentAt<platform::Image>("Canvas/SafeArea/PlayButton")->enabled());
    Check("fill scene");

    // The ring track, rings included, passes under no part of the HUD.
    auto* spline = ComponentAt<platform::Spline>("RingSpline");
    platform::Camera* cam = platform::Camera::main(world);
    ASSERT_TRUE(spline && cam);
    // In world units, added to the track's centre line so that the rings are tested and not just
    // the line.
    constexpr float kRing = 0.7f;  // half the ring's width
    std::vector<platform::ScreenRect> rings;
    // The samples run from 0 to 95/96 of the spline, close enough together for the ring boxes to
    // stand for the whole track.
    for (int i = 0; i < 96; ++i) {
        const platform::Vec3 c = spline->EvaluatePosition(i / 96.0f);
        // Starts inside out, so the first projected corner sets both ends.
        platform::Vec2 lo(1e9f), hi(-1e9f);
        // The four corners of a square 1.4 wide around the sample. They are projected one by one,
        // and the smallest box around the results is the ring's area on screen, which differs with
        // each device's camera view.
        for (platform::Vec3 d : {platform::Vec3(kRing, kRing, 0), platform::Vec3(-kRing, -kRing, 0),
                                 platform::Vec3(kRing, -kRing, 0), platform::Vec3(-kRing, kRing, 0)}) {
            const platform::Vec2 s = platform::Vec2(cam->WorldToScreenPoint(c + d));
            lo = glm::min(lo, s);
            hi = glm::max(hi, s);
        }
        rings.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    }
    for (const char* hud : {"GamePlayPanel/Level", "GamePlayPanel/LevelSlider", "GamePlayPanel/Wallet",
                            "GamePlayPanel/PauseButton", "GamePlayPanel/RetryButton", "UpgradePanel/Buttons", "PlayButton"}) {
        const platform::ScreenRect r = ComponentAt<platform::RectTransform>(std::string("Canvas/SafeArea/") + hud)->screenRect();
        for (const platform::ScreenRect& ring : rings)
            if (Overlap(r, ring)) {
                ADD_FAILURE() << hud << " at " << Describe(r) << " over a ring at " << Describe(ring);
                // One failure per HUD element is enough, as neighbouring rings would repeat it.
                // The outer loop still tries the remaining elements.
                break;
            }
    }

    // The tutorial's hint reads above the ring track, never over it.
    platform::SceneObject* tutorial = Object("Canvas/SafeArea/TutorialPanel");
    ASSERT_NE(tutorial, nullptr);
    // The stored tutorial is already past, so the hint is switched on by hand; the frame after it
    // lets the layout settle before the hint is measured.
    tutorial->SetActive(true);
    Frames(1);
    const platform::ScreenRect hint = ComponentAt<platform::RectTransform>("Canvas/SafeArea/TutorialPanel/Hint")->screenRect();
    for (const platform::ScreenRect& ring : rings)
        if (Overlap(hint, ring)) {
            ADD_FAILURE() << "the tutorial hint at " << Describe(hint) << " sits over a ring at " << Describe(ring);
            break;
        }
    for (const char* hud : {"GamePlayPanel/Level", "GamePlayPanel/LevelSlider", "GamePlayPanel/Wallet",
                            "GamePlayPanel/PauseButton", "GamePlayPanel/RetryButton", "UpgradePanel/Buttons", "PlayButton"}) {
        const platform::ScreenRect r = ComponentAt<platform::RectTransform>(std::string("Canvas/SafeArea/") + hud)->screenRect();
        EXPECT_FALSE(Overlap(hint, r)) << "the tutorial hint at " << Describe(hint) << " covers " << hud << " at " << Describe(r);
    }
    EXPECT_TRUE(Inside(hint, safe)) << "the tutorial hint at " << Describe(hint) << " leaves the safe area";
    // Off again, or the hint would be measured along with the panels checked further down.
    tutorial->SetActive(false);

    // World labels draw over the 3D scene: none of the track's may come into view behind the fill scene's backdrop.
    platform::SceneObject* wall = Object("Backdrop");
    ASSERT_NE(wall, nullptr);
    // The wall's distance along the camera's view direction. This is the same measure as the z of
    // WorldToScreenPoint, so the two can be compared below.
    const float backdrop = glm::dot(wall->transform().position() - cam->transform().position(), cam->transform().forward());
    for (platform::Canvas* c : world.FindObjectsOfType<platform::Canvas>()) {
        // Canvases in screen space are the HUD itself; only active ones standing in the world can
        // show through.
        if (c->isScreenSpace() || !c->sceneObject().activeInHierarchy()) continue;
        const platform::Vec3 s = cam->WorldToScreenPoint(c->transform().position());
        // A z above 0 means in front of the camera. Only the label's centre is projected, so the
        // 100 pixels around the screen take in labels whose centre is outside but whose text may
        // reach in.
        if (s.z > 0 && s.x > -100 && s.x < screen.width + 100 && s.y > -100 && s.y < screen.height + 100)
            EXPECT_LT(s.z, backdrop) << c->sceneObject().name() << " of " << c->transform().root()->sceneObject().name()
                                     << " shows through the backdrop";
    }

    // The conveyor's cans stand on its band, not sunk through it: in the conveyor's own frame each can's lowest point
    // is the band's top.
    platform::SceneObject* conveyor = Object("Conveyor");
    ASSERT_NE(conveyor, nullptr);
    // Heights are compared in the conveyor's own frame, so its tilt, position or scale in the
    // world does not matter.
    const platform::Mat4 toConveyor = glm::inverse(conveyor->transform().localToWorldMatrix());
    // Gives the highest point of an object and its children when top is true, and the lowest
    // otherwise. With no mesh at all it returns the huge starting value, which makes the
    // comparison with the band fail instead of passing unnoticed.
    auto extent = [&](platform::SceneObject& o, bool top) {
        std::vector<platform::RenderComponent*> renderers;
        o.GetComponentsInChildren<platform::RenderComponent>(renderers);
        float y = top ? -1e9f : 1e9f;
        for (platform::RenderComponent* r : renderers) {
            const platform::Mesh* mesh = r->drawMesh();
            if (!mesh) continue;
            // The bounds are read only after the mesh has been built.
            mesh->EnsureBuilt();
            const platform::Bounds& b = mesh->bounds();
            // The three bits of k choose max or min for x, y and z, which gives all eight corners:
            // k = 5 is max x, min y, max z.
            for (int k = 0; k < 8; ++k) {
                const platform::Vec3 corner{k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z};
                // Read from right to left: the corner goes from the mesh to the world and from
                // there into the conveyor's frame, where only the height is kept.
                const float cy = (toConveyor * r->drawMatrix() * platform::Vec4(corner, 1)).y;
                y = top ? std::max(y, cy) : std::min(y, cy);
            }
        }
        return y;
    };
    platform::Transform* bandObject = conveyor->transform().Find("Band");
    platform::Transform* cans = conveyor->transform().Find("Cans");
    ASSERT_TRUE(bandObject && cans);
    const float band = extent(bandObject->sceneObject(), true);
    // With no cans the loop below would check nothing and pass.
    ASSERT_FALSE(cans->children().empty());
    for (platform::Transform* can : cans->children())
        EXPECT_NEAR(extent(can->sceneObject(), false), band, 0.02f) << can->sceneObject().name();

    // Unlike the calls with false, this keeps the panel beneath in the history, as when a player
    // pauses a running level.
    PanelManager::ShowPanel<PausePanel>(true, true);
    Check("pause over the fill scene");
    // Fitting is not enough over a live scene: a tap that slipped past the panel could reach the
    // rings' purchases or the play button.
    CheckTakesEveryTap("Canvas/SafeArea/PausePanel");
    PanelManager::ShowPanel<SettingsPanel>(true, true);
    Check("settings over the fill scene");
    CheckTakesEveryTap("Canvas/SafeArea/SettingsPanel");
    PanelManager::ShowPanel<LevelCompletedPanel>(false, true);
    // The fit of the two end panels is measured in the test above, so here only the taps are
    // tried, with the fill scene behind them.
    CheckTakesEveryTap("Canvas/SafeArea/LevelCompletedPanel");
    PanelManager::ShowPanel<GameOverPanel>(false, true);
    CheckTakesEveryTap("Canvas/SafeArea/GameOverPanel");
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, PanelLayoutTest, testing::ValuesIn(platform::DeviceProfile::All().begin(),
                                                                        platform::DeviceProfile::All().end()),
                         [](const testing::TestParamInfo<platform::DeviceProfile>& i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so a profile called "a-b" runs as "a_b". Names that differ
                             // only in that character would clash.
                             std::string n = i.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });
