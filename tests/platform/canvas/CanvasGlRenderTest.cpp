// The canvas drawn by the real OpenGL renderer under SDL's offscreen driver (skipped where there is no GL): a panel
// with a title, a tinted button, a radially filled image and a deflected joystick, saved to canvas_render.png in
// the build folder and checked at known pixels.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <optional>

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Joystick.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/render/Renderer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace canvas_test {
namespace {

using namespace platform;

// Mesa keeps allocations made while a context is created, while shaders compile and on first draws; they are not
// ours to free (and are lost when the driver unloads). Leak checking is off for this test's GL work; the headless
// tests check the canvas's own allocations.
struct IgnoreDriverLeaks {
#if defined(__SANITIZE_ADDRESS__)
    // The pair brackets the object's lifetime: allocations made while it exists are left out of
    // the leak report.
    IgnoreDriverLeaks() { __lsan_disable(); }
    ~IgnoreDriverLeaks() { __lsan_enable(); }
#else
    IgnoreDriverLeaks() {}
#endif
};

// Owns the device and the world; `renderer` is a borrowed pointer into the world and dies with it.
// SetUp can skip halfway, so TearDown has to cope with a device or world that was not made, which
// resetting an empty pointer does.
class CanvasGlTest : public testing::Test {
protected:
    std::unique_ptr<Device> device;
    std::unique_ptr<World> world;
    Renderer* renderer = nullptr;
    std::vector<uint8_t> pixels;  // RGBA, rows top to bottom
    int width = 0, height = 0;

    // Optional, so that SetUp and TearDown choose the exact moments when leak checking stops and
    // starts again.
    std::optional<IgnoreDriverLeaks> ignoreLeaks;

    void SetUp() override {
        // Must come before the device is created, as that is where the driver begins to allocate.
        ignoreLeaks.emplace();
        DeviceOptions o;
        o.videoDriver = "offscreen";
        std::string error;
        device = Device::Create(false, o, error);
        // GTEST_SKIP returns from SetUp and the test body does not run, so the body can count on
        // the device, world and renderer being there.
        if (!device) GTEST_SKIP() << "no offscreen GL here: " << error;
        world = std::make_unique<World>();
        device->Install(*world);
        auto r = Renderer::Create(RenderApi::OpenGL33, &error);
        if (!r) GTEST_SKIP() << "no GL renderer: " << error;
        // The world takes over the renderer; the pointer kept here is for reading the pixels back
        // later.
        renderer = &world->AddSystem(std::move(r));
        world->EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
    }
    void TearDown() override {
        // The world goes first because its renderer draws through the device's context. Leak
        // checking is turned back on after both are gone, so the driver's teardown is covered too.
        world.reset();
        device.reset();
        ignoreLeaks.reset();
    }

    RectTransform& Rect(const char* name, SceneObject& parent, Vec2 size, Vec2 pos = {0, 0}) {
        SceneObject& o = world->CreateObject(name, &parent.transform());
        RectTransform& rt = RectTransform::Of(o);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return rt;
    }
    // Runs one frame with exactly one pointer event: a press if `down` is set, else a release if
    // `up` is set, else a move.
    void Frame(Vec2 pointer, bool down, bool up) {
        world->input().BeginFrame();
        if (down) world->input().FeedPointerDown(pointer);
        else if (up) world->input().FeedPointerUp(pointer);
        else world->input().FeedPointerMove(pointer);
        world->Step(1.0f / 60);
        device->SwapBuffers();
    }
    // Pixel at a screen point (origin bottom left).
    const uint8_t* At(Vec2 p) const {
        // Flips y because the rows run top to bottom: with a height of 1920, y = 0 reads row 1919.
        // Needs the size that ReadPixels filled in, and a point inside the screen, since nothing
        // is clamped.
        int x = static_cast<int>(p.x), y = height - 1 - static_cast<int>(p.y);
        return &pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
    // Compares red, green and blue on the 0 to 255 scale and leaves alpha out. A wanted 0.20 is
    // 51, so 39 to 63 passes; the slack takes up rounding and blending.
    static bool Near(const uint8_t* px, Color c, int tol = 12) {
        const float want[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            if (std::abs(px[k] - want[k] * 255) > tol) return false;
        return true;
    }
};

TEST_F(CanvasGlTest, PanelTextButtonRadialFillAndJoystick) {
    const Screen& screen = world->screen();
    ASSERT_GT(screen.width(), 0);
    // The window's size is up to the driver, so the test works out the canvas scale itself and
    // turns every sample point from canvas units into pixels.
    const float k = Canvas::ScaleFor({float(screen.width()), float(screen.height())}, {1080, 1920}, 0.5f);
    const Vec2 centre{screen.width() * 0.5f, screen.height() * 0.5f};
    // Canvas units are counted from the screen's centre, which is where rectangles made by Rect
    // are anchored.
    auto toScreen = [&](Vec2 canvasUnits) { return centre + canvasUnits * k; };

    // One small shape serves both the 900 x 700 panel and the 500 x 140 button: drawn sliced, its
    // corners keep their form while the middle stretches.
    auto rounded = Sprite::FromShape("Panel", SpriteShape::RoundedRect, 96, 96, 32);
    auto circle = Sprite::FromShape("Circle", SpriteShape::Circle, 128, 128);
    const Color backdrop{0.12f, 0.12f, 0.16f, 1}, panelColor{0.20f, 0.30f, 0.60f, 1}, green{0.20f, 0.80f, 0.30f, 1};
    const Color red{0.90f, 0.20f, 0.20f, 1}, handleColor{1.0f, 0.85f, 0.10f, 1};

    SceneObject& canvas = world->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    RectTransform& back = Rect("Backdrop", canvas, {0, 0});
    // Opposite corners as anchors and a size delta of zero make it fill the canvas. As the first
    // child it is drawn beneath the rest and gives uncovered pixels a known colour.
    back.SetAnchors({0, 0}, {1, 1});
    back.sceneObject().AddComponent<Image>().SetColor(backdrop);

    Image& panel = Rect("Panel", canvas, {900, 700}, {0, 450}).sceneObject().AddComponent<Image>();
    panel.SetSprite(rounded.get());
    panel.SetType(ImageType::Sliced);
    panel.SetColor(panelColor);
    TextLabel& title = Rect("Title", panel.sceneObject(), {800, 160}, {0, 200}).sceneObject().AddComponent<TextLabel>();
    title.SetText("Level 7");
    title.SetFontSize(110);
    title.SetBold(true);
    title.SetOutline(4, Color::Black());
    TextLabel& body = Rect("Body", panel.sceneObject(), {800, 200}, {0, 20}).sceneObject().AddComponent<TextLabel>();
    body.SetText("Merge the rings to make them stronger");
    body.SetFontSize(54);
    body.SetShadow(true);

    // The position counts from the panel's centre at y = 450, so the button is centred at 230 on
    // the canvas and spans 160 to 300.
    RectTransform& buttonRt = Rect("Button", panel.sceneObject(), {500, 140}, {0, -220});
    Image& buttonImage = buttonRt.sceneObject().AddComponent<Image>();
    buttonImage.SetSprite(rounded.get());
    buttonImage.SetType(ImageType::Sliced);
    buttonImage.SetColor(green);
    buttonRt.sceneObject().AddComponent<Button>();
    TextLabel& buttonText = Rect("Label", buttonRt.sceneObject(), {480, 120}).sceneObject().AddComponent<TextLabel>();
    buttonText.SetText("PLAY");
    buttonText.SetFontSize(64);
    buttonText.SetBold(true);

    Image& timer = Rect("Timer", canvas, {300, 300}, {-250, -200}).sceneObject().AddComponent<Image>();
    timer.SetSprite(circle.get());
    timer.SetColor(red);
    timer.SetType(ImageType::Filled);
    timer.SetFillAmount(0.25f);  // from the bottom, clockwise: the lower-left quarter

    RectTransform& area = Rect("StickArea", canvas, {400, 400}, {250, -650});
    // Fully transparent, so the touch area itself changes no pixels.
    area.sceneObject().AddComponent<Image>().SetColor(Color::Clear());
    RectTransform& stickBack = Rect("Background", area.sceneObject(), {360, 360});
    Image& stickBackImage = stickBack.sceneObject().AddComponent<Image>();
    stickBackImage.SetSprite(circle.get());
    stickBackImage.SetColor({1, 1, 1, 0.35f});
    RectTransform& handle = Rect("Handle", stickBack.sceneObject(), {140, 140});
    Image& handleImage = handle.sceneObject().AddComponent<Image>();
    handleImage.SetSprite(circle.get());
    handleImage.SetColor(handleColor);
    Joystick& stick = area.sceneObject().AddComponent<Joystick>();
    stick.SetType(JoystickType::Fixed);
    stick.SetBackground(&stickBack);
    stick.SetHandle(&handle);

    const Vec2 stickCentre = toScreen({250, -650});
    // The press lands on the stick's centre, so it takes hold of the stick without deflecting it;
    // the moves that follow are then a drag.
    Frame(stickCentre, true, false);
    Frame(stickCentre + Vec2(500, 0) * k, false, false);  // far right: full deflection
    // The finger rests at the same point for another frame: the stick must stay deflected without
    // new movement.
    Frame(stickCentre + Vec2(500, 0) * k, false, false);
    EXPECT_NEAR(stick.horizontal(), 1.0f, 1e-4f);

    // Fills the pixels and their size together, so it must come before the first use of At.
    ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
    ASSERT_EQ(width, screen.width());
    stbi_write_png("canvas_render.png", width, height, 4, pixels.data(), width * 4);

    // y = 150 lies between the panel's lower edge at 100 and the button's at 160, so plain panel
    // shows there.
    EXPECT_TRUE(Near(At(toScreen({0, 450 - 300})), panelColor)) << "panel";
    // y = 275 is 45 above the button's centre and 25 below its top edge, clear of the label and of
    // the rounded corner.
    EXPECT_TRUE(Near(At(toScreen({-200, 450 - 220 + 45})), green)) << "button (on the panel), off its label";
    // 80 across and 80 down is about 113 from the centre, well inside the circle's radius of 150.
    // The same offset in two other quarters shows the backdrop, so the fill has the right size and
    // the right place.
    EXPECT_TRUE(Near(At(toScreen({-250 - 80, -200 - 80})), red)) << "filled quarter";
    EXPECT_TRUE(Near(At(toScreen({-250 + 80, -200 - 80})), backdrop)) << "unfilled quarter";
    EXPECT_TRUE(Near(At(toScreen({-250 - 80, -200 + 80})), backdrop)) << "unfilled quarter";
    // The 360-unit background has a radius of 180, so a fully deflected handle is centred 180 to
    // the right. It is 140 wide and reaches back to 110, which leaves the stick's centre
    // uncovered.
    EXPECT_TRUE(Near(At(toScreen({250 + 180, -650})), handleColor)) << "handle at the rim";
    EXPECT_FALSE(Near(At(toScreen({250, -650})), handleColor)) << "handle left the centre";

    // The title has ink: white strokes and black outline inside its box, on the panel colour.
    int white = 0, black = 0;
    // Samples the middle of the title's box every 2 units, 301 x 51 points in all. The limits
    // below are a small share of those, so they prove that glyphs and outline were drawn without
    // tying the test to exact letter shapes.
    for (float x = -300; x <= 300; x += 2)
        for (float y = 150; y <= 250; y += 2) {
            const uint8_t* p = At(toScreen({x, 450 + y}));
            white += p[0] > 230 && p[1] > 230 && p[2] > 230;
            black += p[0] < 25 && p[1] < 25 && p[2] < 25;
        }
    EXPECT_GT(white, 200);
    EXPECT_GT(black, 100);
}

}  // namespace
}  // namespace canvas_test
