#include "CanvasFixture.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"
#include "platform/canvas/RendererUiBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace canvas_test {
namespace {

// Keeps what the canvas hands over.
struct CaptureBackend : UiBackend {
    struct Upload {
        int page;
        bool fresh;
        int x0, y0, x1, y1;
    };
    std::vector<Upload> uploads;
    UiGeometry last;
    int submits = 0;
    void UploadPage(int page, int, int, const std::vector<uint8_t>&, bool fresh, int x0, int y0, int x1, int y1,
                    bool) override {
        uploads.push_back({page, fresh, x0, y0, x1, y1});
    }
    void Submit(const UiGeometry& frame) override {
        last = frame;
        ++submits;
    }
};

// Holds the pages as a GPU would (uploads and patches applied to its own copy); `keeps` lets the atlas drop its own.
struct MirrorBackend : UiBackend {
    explicit MirrorBackend(bool keeps) : keeps(keeps) {}
    bool keeps;
    std::vector<std::vector<uint8_t>> pages;
    std::vector<int> widths;
    int wholeUploads = 0, patches = 0;
    bool keepsPages() const override { return keeps; }
    void UploadPage(int page, int w, int h, const std::vector<uint8_t>& rgba, bool fresh, int x0, int y0, int x1,
                    int y1, bool) override {
        if (page >= static_cast<int>(pages.size())) {
            pages.resize(page + 1);
            widths.resize(page + 1);
        }
        if (fresh || pages[page].empty()) {
            // A page made without a CPU copy arrives empty: transparent, as a new texture starts.
            pages[page] = rgba.empty() ? std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0) : rgba;
            widths[page] = w;
            ++wholeUploads;
            return;
        }
        for (int y = y0; y < y1; ++y)
            std::copy_n(&rgba[(static_cast<size_t>(y) * w + x0) * 4], (x1 - x0) * 4,
                        &pages[page][(static_cast<size_t>(y) * w + x0) * 4]);
    }
    void UploadPatch(int page, int x, int y, int w, int h, const uint8_t* rgba) override {
        ++patches;
        for (int row = 0; row < h; ++row)
            std::copy_n(&rgba[static_cast<size_t>(row) * w * 4], w * 4,
                        &pages[page][(static_cast<size_t>(y + row) * widths[page] + x) * 4]);
    }
    void Submit(const UiGeometry&) override {}
};

class FrameTest : public CanvasTest {
protected:
    CaptureBackend* backend = nullptr;
    std::unique_ptr<Sprite> panelSprite = Sprite::FromShape("Panel", SpriteShape::RoundedRect, 64, 64, 16);
    std::unique_ptr<Sprite> coinSprite = Sprite::FromShape("Coin", SpriteShape::Coin, 64, 64);

    void SetUp() override {
        CanvasTest::SetUp();
        auto b = std::make_unique<CaptureBackend>();
        backend = b.get();
        ui->SetBackend(std::move(b));
    }

    // A HUD-like screen: sliced panel, text, a plain tinted image and a radial timer.
    void BuildHud(SceneObject& canvas) {
        Image& panel = MakeRect("Panel", canvas, {800, 400}).sceneObject().AddComponent<Image>();
        panel.SetSprite(panelSprite.get());
        panel.SetType(ImageType::Sliced);
        TextLabel& t = MakeRect("Title", panel.sceneObject(), {700, 120}, {0, 100}).sceneObject().AddComponent<TextLabel>();
        t.SetText("Level 7");
        t.SetFontSize(80);
        MakeRect("Bar", panel.sceneObject(), {600, 40}, {0, -100}).sceneObject().AddComponent<Image>().SetColor({0, 1, 0, 1});
        Image& timer = MakeRect("Timer", canvas, {150, 150}, {0, 500}).sceneObject().AddComponent<Image>();
        timer.SetSprite(coinSprite.get());
        timer.SetType(ImageType::Filled);
        timer.SetFillAmount(0.25f);
    }
};

TEST(UiAtlasUpload, PagesKeptOnTheGpuLetTheirCpuCopyGoAndLaterPicturesArriveAsPatches) {
    // The same screen drawn twice: through a backend that keeps the pages, and one that does not. What reaches
    // each is the same, pixel for pixel, while only the first lets the atlas drop its copy.
    struct Screen {
        World world;
        CanvasSystem* ui;
        MirrorBackend* backend;
        TextLabel* label;
        explicit Screen(bool keeps) {
            world.screen().Set(1080, 1920, {0, 0, 1080, 1920});
            ui = &world.EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
            auto b = std::make_unique<MirrorBackend>(keeps);
            backend = b.get();
            ui->SetBackend(std::move(b));
            SceneObject& c = world.CreateObject("Canvas");
            c.AddComponent<Canvas>();
            SceneObject& t = world.CreateObject("Title", &c.transform());
            RectTransform::Of(t).SetSizeDelta({700, 120});
            label = &t.AddComponent<TextLabel>();
            label->SetText("Level 7");
            label->SetFontSize(80);
            label->SetOutline(4, Color::Black());
        }
    };
    Screen kept(true), held(false);
    auto frame = [&] {
        kept.ui->Render(kept.world);
        held.ui->Render(held.world);
        EXPECT_EQ(kept.backend->pages, held.backend->pages);
    };
    frame();
    EXPECT_FALSE(kept.ui->atlas().pageResident(0));
    EXPECT_TRUE(kept.ui->atlas().pagePixels(0).empty());
    EXPECT_TRUE(held.ui->atlas().pageResident(0));
    // New glyphs after the page went up.
    kept.label->SetText("Wxyz 98765");
    held.label->SetText("Wxyz 98765");
    frame();
    EXPECT_GT(kept.backend->patches, 0);
    EXPECT_EQ(kept.backend->wholeUploads, 1);
    // Big glyphs that fill further pages: those are made without a CPU copy at all.
    for (TextLabel* l : {kept.label, held.label}) {
        RectTransform::Of(l->sceneObject()).SetSizeDelta({1000, 1000});
        l->SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        l->SetFontSize(900);
        l->SetAutoSize(false);
    }
    frame();
    ASSERT_GE(kept.ui->atlas().pageCount(), 2);
    EXPECT_EQ(kept.ui->atlas().pageCount(), held.ui->atlas().pageCount());
    for (int p = 0; p < kept.ui->atlas().pageCount(); ++p) {
        EXPECT_FALSE(kept.ui->atlas().pageResident(p)) << p;
        EXPECT_TRUE(held.ui->atlas().pageResident(p)) << p;
    }
    EXPECT_EQ(kept.backend->wholeUploads, kept.ui->atlas().pageCount());
    // Another backend gets every page whole again.
    auto next = std::make_unique<MirrorBackend>(true);
    MirrorBackend* n = next.get();
    kept.ui->SetBackend(std::move(next));
    kept.ui->Render(kept.world);
    EXPECT_EQ(n->wholeUploads, kept.ui->atlas().pageCount());
    EXPECT_FALSE(n->pages.empty());
}

TEST_F(FrameTest, OneAtlasPageMakesOneDrawCommand) {
    BuildHud(MakeCanvas());
    Frame();
    ASSERT_EQ(backend->submits, 1);
    const UiGeometry& f = backend->last;
    ASSERT_EQ(f.commands.size(), 1u);
    EXPECT_EQ(f.commands[0].indexCount, f.indices.size());
    EXPECT_EQ(f.vertices.size(), 9u * 4 + 6u * 4 + 4 + 4);  // panel, six glyphs, bar, quarter fan
    ASSERT_EQ(backend->uploads.size(), 1u);
    EXPECT_TRUE(backend->uploads[0].fresh);

    // Nothing new to pack: no upload; the same triangles.
    Frame();
    EXPECT_EQ(backend->uploads.size(), 1u);
    EXPECT_EQ(backend->last.vertices.size(), f.vertices.size());

    // New glyphs upload only the changed part of the page.
    MakeRect("More", MakeCanvas("Second"), {300, 100}).sceneObject().AddComponent<TextLabel>().SetText("XYZ");
    Frame();
    ASSERT_EQ(backend->uploads.size(), 2u);
    const auto& u = backend->uploads[1];
    EXPECT_FALSE(u.fresh);
    EXPECT_LT((u.x1 - u.x0) * (u.y1 - u.y0), UiAtlas::kPageSize * UiAtlas::kPageSize / 4);
}

TEST_F(FrameTest, DrawOrderFollowsHierarchyAndSortOrder) {
    SceneObject& top = MakeCanvas("Top", 10);
    MakeRect("Red", top, {100, 100}).sceneObject().AddComponent<Image>().SetColor({1, 0, 0, 1});
    SceneObject& bottom = MakeCanvas("Bottom", 0);
    RectTransform& parent = MakeRect("Green", bottom, {100, 100});
    parent.sceneObject().AddComponent<Image>().SetColor({0, 1, 0, 1});
    MakeRect("Blue", parent.sceneObject(), {50, 50}).sceneObject().AddComponent<Image>().SetColor({0, 0, 1, 1});
    Frame();
    const auto& v = backend->last.vertices;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].color, Color(0, 1, 0, 1));  // bottom canvas, parent first
    EXPECT_EQ(v[4].color, Color(0, 0, 1, 1));  // then its child
    EXPECT_EQ(v[8].color, Color(1, 0, 0, 1));  // higher sort order last (on top)
}

TEST_F(FrameTest, InvisibleElementsAddNothing) {
    SceneObject& canvas = MakeCanvas();
    Image& clear = MakeRect("TouchArea", canvas, {1080, 1920}).sceneObject().AddComponent<Image>();
    clear.SetColor(Color::Clear());
    Image& off = MakeRect("Off", canvas, {100, 100}).sceneObject().AddComponent<Image>();
    off.SetEnabled(false);
    SceneObject& hidden = MakeRect("Hidden", canvas, {100, 100}).sceneObject();
    hidden.AddComponent<Image>();
    hidden.SetActive(false);
    Frame();
    EXPECT_TRUE(backend->last.vertices.empty());
}

// A pinhole camera at the origin looking along +z: 500 pixels per unit at depth 1.
bool Pinhole(const Vec3& p, Vec3& s) {
    s = {540 + 500 * p.x / p.z, 960 + 500 * p.y / p.z, p.z};
    return true;
}

TEST_F(FrameTest, WorldSpaceCanvasesAreProjectedAndDrawnUnderTheScreen) {
    ui->SetWorldToScreen(Pinhole);
    SceneObject& gate = world.CreateObject("Gate");
    gate.transform().SetPosition({0, 0, 10});
    SceneObject& label = world.CreateObject("Label", &gate.transform());
    Canvas& wc = label.AddComponent<Canvas>();
    wc.SetRenderMode(CanvasRenderMode::WorldSpace);
    RectTransform::Of(label).SetSizeDelta({2, 2});  // 2 x 2 world units
    label.AddComponent<Image>().SetColor({1, 1, 0, 1});
    BuildHud(MakeCanvas());
    Frame();
    const auto& v = backend->last.vertices;
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(v[0].color, Color(1, 1, 0, 1));  // world first
    Vec2 mn(1e9f), mx(-1e9f);
    for (int i = 0; i < 4; ++i) {
        mn = glm::min(mn, v[i].position);
        mx = glm::max(mx, v[i].position);
    }
    EXPECT_NEAR(mn.x, 540 - 50, 1e-2f);
    EXPECT_NEAR(mx.y, 960 + 50, 1e-2f);

    // Turned edge-on it vanishes into a line; facing the camera it shows whole.
    label.transform().SetLocalEulerAngles({0, 90, 0});
    Frame();
    EXPECT_NEAR(backend->last.vertices[2].position.x - backend->last.vertices[0].position.x, 0, 1.0f);
    wc.SetFaceCamera(true);
    Frame();
    EXPECT_NEAR(backend->last.vertices[2].position.x - backend->last.vertices[0].position.x, 100, 0.5f);

    // Behind the camera: not drawn.
    gate.transform().SetPosition({0, 0, -10});
    Frame();
    EXPECT_NE(backend->last.vertices[0].color, Color(1, 1, 0, 1));
}

TEST_F(FrameTest, WorldLabelsDrawFarthestFirst) {
    ui->SetWorldToScreen(Pinhole);
    auto make = [&](const char* name, float z, Color c) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition({0, 0, z});
        o.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
        RectTransform::Of(o).SetSizeDelta({1, 1});
        o.AddComponent<Image>().SetColor(c);
    };
    make("Near", 5, {1, 0, 0, 1});
    make("Far", 20, {0, 0, 1, 1});
    Frame();
    ASSERT_EQ(backend->last.vertices.size(), 8u);
    EXPECT_EQ(backend->last.vertices[0].color, Color(0, 0, 1, 1));
    EXPECT_EQ(backend->last.vertices[4].color, Color(1, 0, 0, 1));
}

// A world label passing right by the camera scales its glyph pictures up rather than baking them ever larger (each
// size baked takes atlas room for good); screen text of the same size stays baked at its size.
TEST_F(FrameTest, WorldTextNearTheCameraScalesItsPicturesUpPastTheLimit) {
    ui->SetWorldToScreen(Pinhole);
    // The tallest glyph quad drawn: its height on the screen and in texels of its picture.
    auto tallest = [&](float& screen, float& texels) {
        screen = texels = 0;
        for (size_t q = 0; q + 3 < backend->last.vertices.size(); q += 4) {
            const auto& v = backend->last.vertices;
            const float h = v[q + 1].position.y - v[q].position.y;
            if (h > screen) {
                screen = h;
                texels = (v[q + 1].uv.y - v[q].uv.y) * UiAtlas::kPageSize;
            }
        }
    };
    for (bool faceCamera : {false, true}) {
        SCOPED_TRACE(faceCamera ? "facing the camera" : "upright");
        SceneObject& o = world.CreateObject("Gate label");
        o.transform().SetPosition({0, 0, 1});  // 500 pixels per world unit
        Canvas& c = o.AddComponent<Canvas>();
        c.SetRenderMode(CanvasRenderMode::WorldSpace);
        c.SetFaceCamera(faceCamera);
        RectTransform::Of(o).SetSizeDelta({2, 1});
        TextLabel& t = o.AddComponent<TextLabel>();
        t.SetText("H");
        t.SetFontSize(0.6f);  // 300 pixels per em
        t.SetOutline(0.05f, Color::Black());
        Frame();
        float screen = 0, texels = 0;
        tallest(screen, texels);
        EXPECT_GT(screen, 200);
        EXPECT_LT(texels, screen * 0.6f);
        EXPECT_LT(texels, CanvasSystem::kWorldPictureLimit);
        world.DestroyImmediate(o);
    }
    SceneObject& canvas = MakeCanvas();
    TextLabel& t = MakeRect("Title", canvas, {1000, 600}).sceneObject().AddComponent<TextLabel>();
    t.SetText("H");
    t.SetFontSize(300);
    t.SetOutline(15, Color::Black());
    Frame();
    float screen = 0, texels = 0;
    tallest(screen, texels);
    EXPECT_GT(screen, 200);
    EXPECT_GT(texels, screen * 0.9f);
}

TEST_F(FrameTest, CrowdedAtlasStartsAfresh) {
    SceneObject& canvas = MakeCanvas();
    std::vector<std::unique_ptr<Sprite>> big;
    for (int i = 0; i <= CanvasSystem::kMaxAtlasPages; ++i) {
        const int side = UiAtlas::kPageSize - 8;  // one per page
        big.push_back(Sprite::FromPixels("Big", side, side, std::vector<uint8_t>(size_t(side) * side * 4, 255)));
        MakeRect("Big", canvas, {10, 10}).sceneObject().AddComponent<Image>().SetSprite(big.back().get());
    }
    Frame();
    EXPECT_GT(ui->atlas().pageCount(), CanvasSystem::kMaxAtlasPages);
    const size_t before = backend->uploads.size();
    Frame();  // reset, everything packed again and uploaded whole
    ASSERT_GT(backend->uploads.size(), before);
    EXPECT_TRUE(backend->uploads[before].fresh);
    EXPECT_EQ(backend->last.vertices.size(), big.size() * 4);
}

TEST_F(FrameTest, WorldSpaceCanvasesUseTheMainCameraByDefault) {
    SceneObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>();  // 60 degrees vertical
    SceneObject& label = world.CreateObject("Label");
    label.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
    RectTransform::Of(label).SetSizeDelta({2, 2});
    label.AddComponent<Image>();
    Frame();
    const auto& v = backend->last.vertices;
    ASSERT_EQ(v.size(), 4u);
    const float pxPerUnit = 960.0f / std::tan(30 * math::kDeg2Rad) / 10;
    EXPECT_NEAR(v[0].position.x, 540 - pxPerUnit, 0.05f);
    EXPECT_NEAR(v[0].position.y, 960 - pxPerUnit, 0.05f);
    EXPECT_NEAR(v[2].position.x, 540 + pxPerUnit, 0.05f);
    // Turned away behind the camera: gone.
    cam.transform().SetEulerAngles({0, 180, 0});
    Frame();
    EXPECT_TRUE(backend->last.vertices.empty());
}

// A gate label passing under the runner's camera (high up, looking down the track). Near the camera the label lies
// far off the view's centre; it must not be blown up over the screen, nor drawn once nearer than the near plane
// (the 3D view clips there; projected anyway its glyphs spread over millions of pixels and hid the world).
TEST_F(FrameTest, WorldLabelsPassingUnderTheCameraStayTheirSize) {
    SceneObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetEulerAngles({32, 0, 0});
    Camera& camera = cam.AddComponent<Camera>();
    camera.nearClipPlane = 0.3f;
    for (bool faceCamera : {false, true}) {
        SCOPED_TRACE(faceCamera ? "facing the camera" : "upright");
        SceneObject& label = world.CreateObject("Label");
        label.transform().SetPosition({2.1f, 1.7f, 0});
        Canvas& c = label.AddComponent<Canvas>();
        c.SetRenderMode(CanvasRenderMode::WorldSpace);
        c.SetFaceCamera(faceCamera);
        RectTransform::Of(label).SetSizeDelta({2, 1});
        label.AddComponent<Image>().SetColor({0.08f, 0.1f, 0.22f, 1});
        int drawn = 0;
        for (int step = 0; step <= 1500; ++step) {
            const float z = -25.0f + step * 0.02f;
            cam.transform().SetPosition({0, 7.6f, z});
            Frame();
            const UiGeometry& g = backend->last;
            if (!g.vertices.empty()) ++drawn;
            const float depth = camera.WorldToScreenPoint(label.transform().position()).z;
            if (depth < 0.3f) {
                EXPECT_TRUE(g.vertices.empty()) << "camera at " << z;
            }
            Vec2 lo(1e30f), hi(-1e30f);
            for (const UiGeometryVertex& v : g.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            if (hi.x > 0 && hi.y > 0 && lo.x < 1080 && lo.y < 1920) {
                ASSERT_LT(hi.x - lo.x, 1080) << "camera at " << z << ", depth " << depth;
                ASSERT_LT(hi.y - lo.y, 1920) << "camera at " << z << ", depth " << depth;
            }
        }
        EXPECT_GT(drawn, 500);
        world.DestroyImmediate(label);
    }
}

TEST(FrameWithRenderer, CanvasDrawsThroughTheWorldsRenderer) {
    World world;
    world.screen().Set(1080, 1920, {0, 0, 1080, 1920});
    world.AddSystem(Renderer::Create(RenderApi::Null));
    world.EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
    SceneObject& c = world.CreateObject("Canvas");
    c.AddComponent<Canvas>();
    SceneObject& o = world.CreateObject("Image", &c.transform());
    o.AddComponent<Image>();
    world.Step(1.0f / 60);
    Renderer* r = Renderer::Of(world);
    EXPECT_EQ(r->stats().uiDrawCalls, 1);
    auto* backend = dynamic_cast<RendererUiBackend*>(world.GetSystem<CanvasSystem>()->backend());
    ASSERT_NE(backend, nullptr);
    int w = 0, h = 0, ch = 0;
    ASSERT_TRUE(r->TextureSize(backend->pageTexture(0), w, h, &ch));
    EXPECT_EQ(w, UiAtlas::kPageSize);
    EXPECT_EQ(ch, 2);  // the white block alone: a grey page
}

TEST(FrameWithRenderer, TheNullRendererLetsEveryAtlasPageGoWhileTextStillDraws) {
    // Headless: nothing needs the pictures' pixels, so no page stays on the CPU, while the frame (and its draw
    // counts) is built as in a window.
    World world;
    world.screen().Set(1080, 1920, {0, 0, 1080, 1920});
    world.AddSystem(Renderer::Create(RenderApi::Null));
    CanvasSystem& ui = world.EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
    SceneObject& c = world.CreateObject("Canvas");
    c.AddComponent<Canvas>();
    SceneObject& t = world.CreateObject("Title", &c.transform());
    RectTransform::Of(t).SetSizeDelta({1000, 1000});
    TextLabel& label = t.AddComponent<TextLabel>();
    label.SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    label.SetFontSize(900);
    label.SetOutline(20, Color::Black());
    world.Step(1.0f / 60);
    label.SetText("abcdefghijklmnopqrstuvwxyz");
    world.Step(1.0f / 60);
    EXPECT_GE(ui.atlas().pageCount(), 2);
    for (int p = 0; p < ui.atlas().pageCount(); ++p) {
        EXPECT_FALSE(ui.atlas().pageResident(p)) << p;
        EXPECT_TRUE(ui.atlas().pagePatches(p).empty()) << p;
    }
    EXPECT_GE(Renderer::Of(world)->stats().uiDrawCalls, 2);
    EXPECT_GT(Renderer::Of(world)->stats().triangles, 0);
}

TEST(FrameWithRenderer, PicturesMadeForTheNullRendererAreNeverHeldEvenWithinTheirFrame) {
    // A scene's warm-up adds hundreds of pictures in one frame: for a renderer that draws nothing they are placed
    // (their regions drive the frame) but their pixels are not kept until the upload. A drawing backend still gets
    // them as patches.
    const std::vector<uint8_t> picture(16 * 8 * 4, 200);
    for (bool draws : {false, true}) {
        SCOPED_TRACE(draws ? "a drawing backend" : "the null renderer");
        World world;
        world.screen().Set(1080, 1920, {0, 0, 1080, 1920});
        world.AddSystem(Renderer::Create(RenderApi::Null));
        CanvasSystem& ui = world.EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
        if (draws) ui.SetBackend(std::make_unique<MirrorBackend>(true));
        world.CreateObject("Canvas").AddComponent<Canvas>();
        world.Step(1.0f / 60);
        ASSERT_FALSE(ui.atlas().pageResident(0));
        const AtlasRegion r = ui.atlas().Add(16, 8, picture.data(), false);
        ASSERT_EQ(r.page, 0);
        EXPECT_GT(r.uv.z, r.uv.x);
        EXPECT_TRUE(ui.atlas().pageDirty(0));
        EXPECT_EQ(ui.atlas().pagePatches(0).size(), draws ? 1u : 0u);
    }
}

}  // namespace
}  // namespace canvas_test
