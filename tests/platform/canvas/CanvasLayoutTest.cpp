#include "CanvasFixture.h"
#include "platform/canvas/FullScreenFitter.h"
#include "platform/canvas/SafeAreaFitter.h"

namespace canvas_test {
namespace {

struct ScaleCase {
    Vec2 screen;
    float match;
    float expected;
    CanvasScaleMode mode = CanvasScaleMode::MatchWidthOrHeight;
};

TEST(CanvasScale, MatchesWidthHeightOrBoth) {
    const ScaleCase cases[] = {
        {{1080, 1920}, 0.5f, 1.0f},
        {{540, 960}, 0.5f, 0.5f},
        {{2160, 1920}, 0.0f, 2.0f},   // width only
        {{2160, 1920}, 1.0f, 1.0f},   // height only
        {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
        {{1170, 2532}, 0.5f, std::sqrt((1170.0f / 1080) * (2532.0f / 1920))},
        {{0, 0}, 0.5f, 1.0f},  // no screen yet
        // The reference fits whole: a tall phone matches its width, a tablet its height.
        {{1080, 2340}, 0.5f, 1.0f, CanvasScaleMode::Expand},
        {{1536, 2048}, 0.5f, 2048.0f / 1920, CanvasScaleMode::Expand},
        {{540, 960}, 0.5f, 0.5f, CanvasScaleMode::Expand},
    };
    for (const ScaleCase& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, {1080, 1920}, c.match, c.mode), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
}

TEST_F(CanvasTest, AnchoredElementsFollowTheScreenSize) {
    SceneObject& canvas = MakeCanvas();
    // 200 x 100 in the top-right corner, 20 units in from both edges; and a full-screen panel inset by 40 units.
    RectTransform& corner = MakeRect("Corner", canvas, {200, 100}, {-20, -20}, {1, 1}, {1, 1}, {1, 1});
    RectTransform& panel = MakeRect("Panel", canvas, {-80, -80}, {0, 0}, {0, 0}, {1, 1});

    ExpectRect(corner.screenRect(), 1080 - 20 - 200, 1920 - 20 - 100, 200, 100);
    ExpectRect(panel.screenRect(), 40, 40, 1000, 1840);

    world.screen().Set(540, 960, {0, 0, 540, 960});
    Frame();
    ExpectRect(corner.screenRect(), 540 - 10 - 100, 960 - 10 - 50, 100, 50);
    ExpectRect(panel.screenRect(), 20, 20, 500, 920);
    EXPECT_EQ(corner.anchoredPosition(), Vec2(-20, -20));  // kept through the resize
}

TEST_F(CanvasTest, WiderScreenKeepsTheLayoutCentredAndScaled) {
    SceneObject& canvas = MakeCanvas();
    canvas.GetComponent<Canvas>()->SetMatchWidthOrHeight(1.0f);  // match height
    RectTransform& button = MakeRect("Button", canvas, {300, 120}, {0, -500});
    world.screen().Set(1440, 1920, {0, 0, 1440, 1920});
    Frame();
    ExpectRect(button.screenRect(), 720 - 150, 960 - 500 - 60, 300, 120);
}

TEST_F(CanvasTest, SafeAreaFitterFitsTheSafeArea) {
    world.screen().Set(1170, 2532, {0, 102, 1170, 2361});
    SceneObject& canvas = MakeCanvas();
    SceneObject& safe = world.CreateObject("Safe", &canvas.transform());
    RectTransform& rt = RectTransform::Of(safe);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    safe.AddComponent<SafeAreaFitter>();
    ExpectRect(rt.screenRect(), 0, 102, 1170, 2361, 0.01f);
    EXPECT_NEAR(rt.anchorMin().y, 102.0f / 2532, 1e-6f);
    EXPECT_NEAR(rt.anchorMax().y, (102.0f + 2361) / 2532, 1e-6f);

    // A child pinned to the top sits below the notch.
    RectTransform& top = MakeRect("Top", safe, {0, 100}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1});
    ExpectRect(top.screenRect(), 0, 102 + 2361 - 100 * Canvas::ScaleFor({1170, 2532}, {1080, 1920}, 0.5f), 1170,
               100 * Canvas::ScaleFor({1170, 2532}, {1080, 1920}, 0.5f), 0.01f);

    // The safe area changes (rotation, another device): the fitter follows.
    world.screen().Set(1170, 2532, {0, 0, 1170, 2400});
    Frame();
    ExpectRect(rt.screenRect(), 0, 0, 1170, 2400, 0.01f);
}

TEST_F(CanvasTest, FullScreenFitterCoversTheBandsOutsideTheSafeArea) {
    world.screen().Set(1170, 2532, {0, 102, 1170, 2289});
    SceneObject& canvas = MakeCanvas();
    SceneObject& safe = world.CreateObject("Safe", &canvas.transform());
    RectTransform& srt = RectTransform::Of(safe);
    srt.SetAnchors({0, 0}, {1, 1});
    srt.SetSizeDelta({0, 0});
    safe.AddComponent<SafeAreaFitter>();
    RectTransform& panel = MakeRect("Panel", safe, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    SceneObject& dim = world.CreateObject("Dim", &panel.transform());
    dim.AddComponent<FullScreenFitter>();
    RectTransform& rt = *dim.GetComponent<RectTransform>();
    ExpectRect(rt.screenRect(), 0, 0, 1170, 2532, 0.01f);

    // Another safe area, and the panel moved inside it: still the whole screen after the next frame.
    world.screen().Set(1170, 2532, {40, 0, 1090, 2400});
    panel.SetAnchoredPosition({30, -50});
    Frames(2);
    ExpectRect(rt.screenRect(), 0, 0, 1170, 2532, 0.01f);
}

TEST_F(CanvasTest, SafeAreaFitterWithoutAScreenLeavesAnchors) {
    world.screen().Set(0, 0, {0, 0, 0, 0});
    SceneObject& canvas = MakeCanvas();
    SceneObject& safe = world.CreateObject("Safe", &canvas.transform());
    safe.AddComponent<SafeAreaFitter>();
    RectTransform& rt = *safe.GetComponent<RectTransform>();
    EXPECT_EQ(rt.anchorMin(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(rt.anchorMax(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(std::isnan(rt.screenRect().x));
}

TEST_F(CanvasTest, MovingTheTransformMovesTheElement) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& icon = MakeRect("Icon", canvas, {100, 100});
    // World positions under a screen-space canvas are screen pixels: a tween or code moves the transform.
    icon.transform().SetPosition({300, 400, 0});
    ExpectRect(icon.screenRect(), 250, 350, 100, 100);
    EXPECT_NEAR(icon.anchoredPosition().x, 300 - 540, 1e-3f);
    EXPECT_NEAR(icon.anchoredPosition().y, 400 - 960, 1e-3f);

    // Local scale shows around the pivot (a punch or a scale to zero).
    icon.transform().SetLocalScale(Vec3(1.5f));
    ExpectRect(icon.screenRect(), 225, 325, 150, 150);
    icon.transform().SetLocalScale(Vec3(0.0f));
    EXPECT_FALSE(icon.ContainsScreenPoint({300, 400}));
}

TEST_F(CanvasTest, RotatedElementsHitWhereTheyAreDrawn) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& bar = MakeRect("Bar", canvas, {200, 50});
    bar.transform().SetLocalEulerAngles({0, 0, 90});  // now tall and thin
    const Vec2 c{540, 960};
    EXPECT_TRUE(bar.ContainsScreenPoint(c + Vec2(0, 80)));
    EXPECT_FALSE(bar.ContainsScreenPoint(c + Vec2(80, 0)));
    ExpectRect(bar.screenRect(), 540 - 25, 960 - 100, 50, 200, 1e-2f);
}

TEST_F(CanvasTest, ParentsNestAndPivotsPlace) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("Panel", canvas, {600, 400}, {100, 200});
    // Bottom-left child of the panel, pivot at its own bottom-left corner.
    RectTransform& child = MakeRect("Child", panel.sceneObject(), {50, 60}, {10, 20}, {0, 0}, {0, 0}, {0, 0});
    ExpectRect(panel.screenRect(), 540 + 100 - 300, 960 + 200 - 200, 600, 400);
    ExpectRect(child.screenRect(), 340 + 10, 960 + 20, 50, 60);
    // Moving the parent carries the child.
    panel.SetAnchoredPosition({0, 0});
    ExpectRect(child.screenRect(), 240 + 10, 760 + 20, 50, 60);
    // Resizing the parent moves an anchored child with its anchor.
    panel.SetSizeDelta({800, 400});
    ExpectRect(child.screenRect(), 140 + 10, 760 + 20, 50, 60);
}

TEST_F(CanvasTest, CanvasRootTracksTheScreenEachFrame) {
    SceneObject& canvas = MakeCanvas();
    Frame();
    EXPECT_EQ(canvas.transform().position(), Vec3(540, 960, 0));
    world.screen().Set(720, 1280, {0, 0, 720, 1280});
    Frame();
    EXPECT_EQ(canvas.transform().position(), Vec3(360, 640, 0));
    EXPECT_NEAR(canvas.transform().localScale().x, 720.0f / 1080, 1e-5f);
}

}  // namespace
}  // namespace canvas_test

namespace canvas_test {
namespace {

// Sets the anchored position as a content file does, through the declared fields.
struct AnchoredPositionReader : FieldVisitor {
    Vec2 value;
    void Int(const char*, int&) override {}
    void Float(const char*, float&) override {}
    void Bool(const char*, bool&) override {}
    void String(const char*, std::string&) override {}
    void Vector2(const char* n, Vec2& v) override {
        if (std::string(n) == "anchoredPosition") v = value;
    }
    void Vector3(const char*, Vec3&) override {}
    void Vector4(const char*, Vec4&) override {}
    void ColorValue(const char*, Color&) override {}
    void Enum(const char*, int&, std::span<const EnumEntry>) override {}
    void Reference(const char*, RefSlot&) override {}
    void AssetReference(const char*, AssetSlot&, const char*) override {}
    void List(const char*, ListAdapter&) override {}
    void Struct(const char*, StructAdapter&) override {}
};

TEST_F(CanvasTest, WhicheverWasSetLastPlacesTheElement) {
    SceneObject& canvas = MakeCanvas();
    // As loaded: transform first, then the component's fields; nothing is awake yet.
    SceneObject* loaded = nullptr;
    {
        World::CreationBatch batch(world);
        loaded = &world.CreateObject("Loaded", &canvas.transform());
        loaded->transform().SetLocalPosition({5, 5, 0});
        RectTransform& rt = loaded->AddComponent<RectTransform>();
        AnchoredPositionReader r;
        r.value = {100, 200};
        rt.Fields(r);
    }
    EXPECT_EQ(loaded->GetComponent<RectTransform>()->anchoredPosition(), Vec2(100, 200));
    EXPECT_EQ(loaded->transform().position(), Vec3(640, 1160, 0));

    // Made inactive, moved by code, shown later: the move stands.
    SceneObject& hidden = world.CreateObject("Hand", &canvas.transform());
    hidden.SetActive(false);
    RectTransform& hrt = hidden.AddComponent<RectTransform>();
    AnchoredPositionReader r;
    r.value = {-300, 0};
    hrt.Fields(r);
    hidden.transform().SetPosition({100, 100, 0});
    hidden.SetActive(true);
    Frame();
    EXPECT_EQ(hidden.transform().position(), Vec3(100, 100, 0));
    EXPECT_EQ(hrt.anchoredPosition(), Vec2(100 - 540, 100 - 960));

    // Made at the root and put under its panel afterwards, keeping local values: the loaded position holds.
    SceneObject& icon = world.CreateObject("Icon");
    RectTransform& irt = icon.AddComponent<RectTransform>();
    r.value = {0, 300};
    irt.Fields(r);
    Frame();
    icon.transform().SetParent(&canvas.transform(), false);
    EXPECT_EQ(irt.anchoredPosition(), Vec2(0, 300));
    EXPECT_EQ(icon.transform().position(), Vec3(540, 1260, 0));
}

}  // namespace
}  // namespace canvas_test
