// Grey atlas pages: a page whose pictures all have red = green = blue (glyphs, grey sprites) may be held by the
// drawer in grey and alpha only; once it is, coloured pictures keep off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "CanvasFixture.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"
#include "platform/canvas/UiAtlas.h"
#include "platform/canvas/UiBackend.h"

namespace canvas_test {
namespace {

std::vector<uint8_t> Picture(int w, int h, bool grey) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        const uint8_t v = static_cast<uint8_t>(i / 4 % 251);
        px[i] = px[i + 1] = v;
        px[i + 2] = grey ? v : static_cast<uint8_t>(v ^ 0x55);
        px[i + 3] = static_cast<uint8_t>(255 - v);
    }
    return px;
}

// A picture that comes framed in its clear gutter lands as the same picture added bare: on a page kept on the CPU,
// in the patch of a let-go page, and placed by size alone where no pixels are kept.
TEST(UiAtlasFramedPictures, AFramedPictureIsTheBarePictureAdded) {
    const int w = 37, h = 21, g = UiAtlas::kGutter;
    const std::vector<uint8_t> bare = Picture(w, h, true);
    std::vector<uint8_t> framed(static_cast<size_t>(w + 2 * g) * (h + 2 * g) * 4, 0);
    for (int row = 0; row < h; ++row)
        std::copy_n(&bare[static_cast<size_t>(row) * w * 4], w * 4,
                    &framed[(static_cast<size_t>(row + g) * (w + 2 * g) + g) * 4]);
    enum Kept { Page, Patch, Nothing };
    for (Kept kept : {Page, Patch, Nothing}) {
        SCOPED_TRACE(kept);
        UiAtlas a, b;
        for (UiAtlas* atlas : {&a, &b}) {
            atlas->SetKeepPixels(kept == Page);
            atlas->SetKeepPictures(kept != Nothing);
            if (kept != Page) atlas->ReleasePixels(0);
            std::vector<uint8_t> before = Picture(50, 30, true);
            atlas->Add(50, 30, before.data(), true);
        }
        const AtlasRegion ra = a.Add(w, h, bare.data(), false);
        const AtlasRegion rb = kept == Nothing ? b.Reserve(w, h, true) : b.AddFramed(w, h, framed, true);
        EXPECT_EQ(rb.page, ra.page);
        EXPECT_EQ(rb.uv, ra.uv);
        EXPECT_TRUE(b.pagePixels(0) == a.pagePixels(0));
        ASSERT_EQ(b.pagePatches(0).size(), a.pagePatches(0).size());
        for (size_t i = 0; i < a.pagePatches(0).size(); ++i) {
            EXPECT_EQ(b.pagePatches(0)[i].x, a.pagePatches(0)[i].x);
            EXPECT_EQ(b.pagePatches(0)[i].y, a.pagePatches(0)[i].y);
            EXPECT_TRUE(b.pagePatches(0)[i].rgba == a.pagePatches(0)[i].rgba);
        }
        EXPECT_EQ(b.pageGrey(0), a.pageGrey(0));
        int x0a, y0a, x1a, y1a, x0b, y0b, x1b, y1b;
        a.pageDirtyRect(0, x0a, y0a, x1a, y1a);
        b.pageDirtyRect(0, x0b, y0b, x1b, y1b);
        EXPECT_EQ(std::tie(x0b, y0b, x1b, y1b), std::tie(x0a, y0a, x1a, y1a));
    }
}

TEST(UiAtlasGreyPages, APageIsGreyWhileAllItsPicturesAreAndAKeptGreyPageTakesNoColour) {
    UiAtlas atlas;
    auto add = [&](int w, int h, bool grey) {
        std::vector<uint8_t> px = Picture(w, h, grey);
        return atlas.Add(w, h, px.data(), !grey).page;
    };
    ASSERT_EQ(atlas.pageCount(), 1);
    EXPECT_TRUE(atlas.pageGrey(0));  // the white block is grey

    ASSERT_EQ(add(1000, 500, true), 0);
    ASSERT_EQ(add(1000, 600, false), 1);  // no room on page 0
    EXPECT_TRUE(atlas.pageGrey(0));
    EXPECT_FALSE(atlas.pageGrey(1));
    EXPECT_EQ(add(1000, 50, true), 0);  // where it fits first
    EXPECT_TRUE(atlas.pageGrey(0));

    EXPECT_FALSE(atlas.KeepGrey(1));
    EXPECT_FALSE(atlas.pageKeptGrey(1));
    EXPECT_TRUE(atlas.KeepGrey(0));
    EXPECT_TRUE(atlas.pageKeptGrey(0));
    // Too big for what is left of page 1 but not of page 0: a new page, page 0 stays grey.
    EXPECT_EQ(add(1000, 450, false), 2);
    EXPECT_TRUE(atlas.pageGrey(0));
    EXPECT_EQ(atlas.pageCount(), 3);
    // Grey pictures still go to the kept page.
    EXPECT_EQ(add(1000, 300, true), 0);

    // A picture with one pixel off grey is coloured: it skips the kept page although it would fit there.
    std::vector<uint8_t> px = Picture(8, 8, true);
    px[4 * 27 + 1] ^= 1;
    EXPECT_EQ(atlas.Add(8, 8, px.data(), false).page, 1);
    EXPECT_EQ(add(8, 8, true), 0);

    atlas.Reset();
    EXPECT_TRUE(atlas.pageGrey(0));
    EXPECT_FALSE(atlas.pageKeptGrey(0));
}

// Records how each page was handed over whole.
struct GreyRecorder : UiBackend {
    explicit GreyRecorder(bool holds) : holds(holds) {}
    bool holds;
    std::vector<std::pair<int, bool>> wholePages;  // page, grey
    bool keepsPages() const override { return true; }
    bool holdsGreyPages() const override { return holds; }
    void UploadPage(int page, int, int, const std::vector<uint8_t>&, bool fresh, int, int, int, int,
                    bool grey) override {
        if (fresh) wholePages.push_back({page, grey});
    }
    void Submit(const UiGeometry&) override {}
};

class UiAtlasGreyUploadTest : public CanvasTest {
protected:
    std::unique_ptr<Sprite> coin = Sprite::FromShape("Coin", SpriteShape::Coin, 64, 64);

    GreyRecorder& Use(bool holds) {
        auto b = std::make_unique<GreyRecorder>(holds);
        GreyRecorder& r = *b;
        ui->SetBackend(std::move(b));
        return r;
    }
    void Label(SceneObject& canvas) {
        TextLabel& t = MakeRect("Title", canvas, {700, 120}).sceneObject().AddComponent<TextLabel>();
        t.SetText("Level 7");
        t.SetFontSize(80);
        t.SetOutline(4, Color::Black());
    }
    void Coin(SceneObject& canvas) {
        MakeRect("Coin", canvas, {100, 100}, {0, 300}).sceneObject().AddComponent<Image>().SetSprite(coin.get());
    }
};

TEST_F(UiAtlasGreyUploadTest, AGlyphPageGoesUpGreyAndASpriteShownLaterGetsAColouredPage) {
    GreyRecorder& r = Use(true);
    SceneObject& canvas = MakeCanvas();
    Label(canvas);
    Frame();
    ASSERT_EQ(r.wholePages.size(), 1u);
    EXPECT_EQ(r.wholePages[0], std::make_pair(0, true));
    EXPECT_TRUE(ui->atlas().pageKeptGrey(0));

    Coin(canvas);
    Frame();
    ASSERT_EQ(r.wholePages.size(), 2u);
    EXPECT_EQ(r.wholePages[1], std::make_pair(1, false));
    EXPECT_TRUE(ui->atlas().pageGrey(0));
}

TEST_F(UiAtlasGreyUploadTest, ABackendThatHoldsOnlyRgbaGetsNoGreyPagesAndSharesThem) {
    GreyRecorder& r = Use(false);
    SceneObject& canvas = MakeCanvas();
    Label(canvas);
    Frame();
    Coin(canvas);
    Frame();
    ASSERT_EQ(r.wholePages.size(), 1u);
    EXPECT_EQ(r.wholePages[0], std::make_pair(0, false));
    EXPECT_EQ(ui->atlas().pageCount(), 1);
    EXPECT_FALSE(ui->atlas().pageGrey(0));
}

TEST_F(UiAtlasGreyUploadTest, APageWithAColouredSpriteGoesUpInColour) {
    GreyRecorder& r = Use(true);
    SceneObject& canvas = MakeCanvas();
    Label(canvas);
    Coin(canvas);
    Frame();
    ASSERT_EQ(r.wholePages.size(), 1u);
    EXPECT_EQ(r.wholePages[0], std::make_pair(0, false));
    EXPECT_FALSE(ui->atlas().pageKeptGrey(0));
}

}  // namespace
}  // namespace canvas_test
