// World canvases out of sight are passed over before anything of them is laid out or drawn, by a box kept while
// nothing in them changes: every frame here is also built afresh (nothing kept) and must come out the same, so a
// box or a list of graphics kept past a change shows as a difference.
#include <cstring>
#include <string>

#include "CanvasFixture.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"
#include "platform/render/Camera.h"

namespace canvas_test {
namespace {

struct NullBackend : UiBackend {
    void UploadPage(int, int, int, const std::vector<uint8_t>&, bool, int, int, int, int, bool) override {}
    void Submit(const UiGeometry&) override {}
};

class WorldCanvasCullTest : public CanvasTest {
public:
    using CanvasTest::Frame;
    using CanvasTest::MakeRect;

protected:
    SceneObject* cam = nullptr;

    void SetUp() override {
        CanvasTest::SetUp();
        ui->SetBackend(std::make_unique<NullBackend>());
        cam = &world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();  // along +z; 10 units ahead the view spans 3.25 units each side
    }

    // A world canvas at `at` (scaled down as the game's are), with a label of `text` across its rectangle.
    TextLabel& MakeLabel(Vec3 at, const char* text, SceneObject** canvasOut = nullptr) {
        SceneObject& o = world.CreateObject("Label");
        o.transform().SetPosition(at);
        o.transform().SetLocalScale(0.01f);
        o.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
        RectTransform::Of(o).SetSizeDelta({160, 80});
        TextLabel& t = o.AddComponent<TextLabel>();
        t.SetText(text);
        t.SetFontSize(45);
        t.SetWrapping(false);
        t.SetOutline(5, Color::Black());
        if (canvasOut) *canvasOut = &o;
        return t;
    }

    // This frame, and whether anything was drawn; the fresh build must agree to the bit.
    bool FrameDrawn() {
        Frame();
        const UiGeometry& kept = ui->frame();
        UiGeometry fresh;
        ui->BuildFresh(world, fresh);
        EXPECT_EQ(kept.vertices.size(), fresh.vertices.size());
        if (kept.vertices.size() == fresh.vertices.size() && !kept.vertices.empty())
            EXPECT_EQ(std::memcmp(kept.vertices.data(), fresh.vertices.data(), kept.vertices.size() * sizeof(UiVertex)), 0);
        EXPECT_EQ(kept.indices, fresh.indices);
        return !kept.vertices.empty();
    }
};

TEST_F(WorldCanvasCullTest, ACanvasOutOfSightDrawsNothingAndIsDrawnAgainOnceItMovesIn) {
    SceneObject* canvas = nullptr;
    MakeLabel({30, 0, 0}, "x10", &canvas);  // far to the right of the view
    EXPECT_FALSE(FrameDrawn());
    EXPECT_FALSE(FrameDrawn());  // from the kept box
    // Slid in step by step: drawn from the frame its edge reaches the screen.
    bool drawn = false;
    for (float x = 30; x >= 0 && !drawn; x -= 0.25f) {
        canvas->transform().SetPosition({x, 0, 0});
        drawn = FrameDrawn();
        if (!drawn) EXPECT_GT(x, 3.3f) << "not drawn with its middle in view";
    }
    EXPECT_TRUE(drawn);
    // Behind the camera, then in front again.
    canvas->transform().SetPosition({0, 0, -20});
    EXPECT_FALSE(FrameDrawn());
    canvas->transform().SetPosition({0, 0, 0});
    EXPECT_TRUE(FrameDrawn());
}

TEST_F(WorldCanvasCullTest, WhatChangesUnderAnUnseenCanvasIsSeenAtOnce) {
    // Each change brings something of a canvas just left of the view into it.
    struct Case {
        const char* what;
        void (*change)(WorldCanvasCullTest&, SceneObject& canvas, TextLabel& label);
    };
    const Case cases[] = {
        {"the text grows into the view",
         [](WorldCanvasCullTest&, SceneObject&, TextLabel& l) { l.SetText(std::string(60, 'W')); }},
        {"a child moves into the view",
         [](WorldCanvasCullTest& t, SceneObject& c, TextLabel&) {
             RectTransform& rt = t.MakeRect("Badge", c, {50, 50});
             rt.sceneObject().AddComponent<Image>();
             t.Frame();
             rt.transform().SetLocalPosition({900, 0, 0});
         }},
        {"a node is added in the view",
         [](WorldCanvasCullTest& t, SceneObject& c, TextLabel&) {
             t.MakeRect("Badge", c, {50, 50}, {900, 0}).sceneObject().AddComponent<Image>();
         }},
        {"an inactive child in the view is shown",
         [](WorldCanvasCullTest& t, SceneObject& c, TextLabel&) {
             RectTransform& rt = t.MakeRect("Badge", c, {50, 50}, {900, 0});
             rt.sceneObject().AddComponent<Image>();
             rt.sceneObject().SetActive(false);
             t.Frame();
             rt.sceneObject().SetActive(true);
         }},
        {"the rectangle widens into the view",
         [](WorldCanvasCullTest&, SceneObject& c, TextLabel& l) {
             l.SetText("");
             c.AddComponent<Image>();
             RectTransform::Of(c).SetSizeDelta({2000, 80});
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SceneObject* canvas = nullptr;
        TextLabel& label = MakeLabel({-8, 0, 0}, "x10", &canvas);  // its right edge 4 units short of the view
        EXPECT_FALSE(FrameDrawn());
        EXPECT_FALSE(FrameDrawn());
        k.change(*this, *canvas, label);
        EXPECT_TRUE(FrameDrawn());
        world.DestroyImmediate(*canvas);
    }
}

TEST_F(WorldCanvasCullTest, AKeptListFollowsFadesAndDestructionOfASeenCanvas) {
    SceneObject* canvas = nullptr;
    MakeLabel({0, 0, 0}, "x10", &canvas);
    CanvasGroup& group = canvas->AddComponent<CanvasGroup>();
    EXPECT_TRUE(FrameDrawn());
    group.SetAlpha(0);
    EXPECT_FALSE(FrameDrawn());
    group.SetAlpha(0.5f);
    EXPECT_TRUE(FrameDrawn());
    SceneObject& badge = MakeRect("Badge", *canvas, {50, 50}).sceneObject();
    badge.AddComponent<Image>();
    EXPECT_TRUE(FrameDrawn());
    const size_t withBadge = ui->frame().vertices.size();
    // Destroyed at the end of the frame: not drawn in the frame it was destroyed in.
    world.Destroy(badge);
    EXPECT_TRUE(FrameDrawn());
    EXPECT_LT(ui->frame().vertices.size(), withBadge);
}

// The box a graphic gives holds everything it draws at any scale: labels with outline and shadow from a few
// pixels to past the picture limit, and every kind of image.
TEST_F(WorldCanvasCullTest, AGraphicsBoxHoldsWhatItDrawsAtEveryScale) {
    SceneObject& c = MakeCanvas();
    std::vector<Graphic*> graphics;
    for (const char* text : {"x10", "Wjgy|", "1234567890 %+", "Aj\nQg"}) {
        TextLabel& t = MakeRect("Text", c, {160, 80}).sceneObject().AddComponent<TextLabel>();
        t.SetText(text);
        t.SetFontSize(45);
        t.SetWrapping(false);
        t.SetBold(text[0] == 'x');
        t.SetOutline(8, Color::Black());
        t.SetShadow(true, {0, 0, 0, 0.5f}, {6, -9});
        graphics.push_back(&t);
    }
    static std::unique_ptr<Sprite> panel = Sprite::FromShape("Panel", SpriteShape::RoundedRect, 64, 64, 16);
    for (ImageType type : {ImageType::Simple, ImageType::Sliced, ImageType::Filled}) {
        Image& i = MakeRect("Image", c, {120, 70}).sceneObject().AddComponent<Image>();
        i.SetSprite(panel.get());
        i.SetType(type);
        i.SetFillAmount(0.6f);
        i.SetPreserveAspect(type == ImageType::Simple);
        graphics.push_back(&i);
    }
    Frame();
    for (Graphic* g : graphics) {
        Vec4 box;
        ASSERT_TRUE(g->LocalBounds(box)) << g->sceneObject().name();
        for (float pixelsPerUnit : {0.03f, 0.2f, 0.5f, 1.0f, 2.3f, 3.3f, 7.0f, 40.0f}) {
            UiGeometry local;
            UiMeshWriter w(local, UiVertexTransform{});
            UiPopulateContext ctx;
            ctx.atlas = &ui->atlas();
            ctx.fonts = &ui->fonts();
            ctx.pixelsPerUnit = pixelsPerUnit;
            ctx.pictureSizeLimit = CanvasSystem::kWorldPictureLimit;
            g->Populate(w, ctx);
            for (const UiVertex& v : local.vertices) {
                EXPECT_GE(v.position.x, box.x) << g->sceneObject().name() << " at " << pixelsPerUnit;
                EXPECT_GE(v.position.y, box.y) << g->sceneObject().name() << " at " << pixelsPerUnit;
                EXPECT_LE(v.position.x, box.z) << g->sceneObject().name() << " at " << pixelsPerUnit;
                EXPECT_LE(v.position.y, box.w) << g->sceneObject().name() << " at " << pixelsPerUnit;
            }
        }
    }
}

}  // namespace
}  // namespace canvas_test
