/*
 * Follows text from bytes to quads: UTF-8 is decoded to code points, a font measures them, the
 * label lays them out in its box, and Populate writes quads whose pictures sit in an atlas. Most
 * tests share one fixture label, 300 x 60 with font size 40, and the numbers they expect come from
 * that box. They change the label through its setters and read back sizes, lines or vertices, with
 * no frame in between except where the rectangle itself changes. The last test builds its own
 * world without fonts.
 */
#include <functional>

#include "CanvasFixture.h"
#include "platform/canvas/Font.h"
#include "platform/canvas/TextLabel.h"
#include "platform/canvas/UiAtlas.h"
#include "platform/core/Log.h"

namespace canvas_test {
namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* text;
        std::vector<uint32_t> cps;
    };
    // Valid bytes combine by their payload bits: E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC. In
    // the malformed cases a bad byte becomes one U+FFFD and decoding resumes at the next byte, so
    // the b after FF survives. That literal is split because b would otherwise be read as part of
    // the hex escape.
    const Case cases[] = {
        {"+5", {'+', '5'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"a\xFF" "b", {'a', 0xFFFD, 'b'}},
        {"\xC3", {0xFFFD}},               // cut short
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},   // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.cps) << c.text;
}

TEST(FontFile, BadFilesAreReportedByName) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/Nope.ttf", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/Nope.ttf"), std::string::npos);
    // Enough bytes to look into, but with no valid font header; the empty buffer below has nothing
    // to look at and must be refused as well.
    EXPECT_EQ(Font::FromMemory(std::vector<unsigned char>(64, 7), error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
    EXPECT_EQ(Font::FromMemory({}, error), nullptr);
}

class TextTest : public CanvasTest {
protected:
    // Points at a component of the scene object made in SetUp, which owns it.
    TextLabel* label = nullptr;
    void SetUp() override {
        // The canvas, the helpers and ui belong to the base fixture, so its setup has to come
        // first.
        CanvasTest::SetUp();
        SceneObject& canvas = MakeCanvas();
        label = &MakeRect("Label", canvas, {300, 60}).sceneObject().AddComponent<TextLabel>();
        label->SetFontSize(40);
        // Without fonts text measures zero and the tests would fail in confusing ways; a fatal
        // failure in SetUp skips the test body instead.
        ASSERT_NE(ui->fonts().Get(false), nullptr) << "fonts missing from " << PR_CONTENT_DIR;
    }
};

TEST_F(TextTest, MeasuredWidthGrowsWithTheTextAndScalesWithSize) {
    float last = 0;
    for (const char* t : {"1", "15", "150", "1.5K", "Level 12"}) {
        label->SetText(t);
        const float w = label->preferredWidth();
        // Starting from 0, this also demands that the first string has a width at all.
        EXPECT_GT(w, last) << t;
        last = w;
    }
    label->SetText("Level 12");
    const float at40 = label->preferredWidth();
    label->SetFontSize(80);
    // Doubling the size from 40 to 80 doubles the width almost exactly, so measuring must not
    // round advances to whole pixels.
    EXPECT_NEAR(label->preferredWidth(), 2 * at40, 1e-3f);
    EXPECT_GT(label->preferredHeight(), 80);
    label->SetBold(true);
    EXPECT_GT(label->preferredWidth(), 2 * at40);  // the bold face is wider
}

TEST_F(TextTest, AutoSizeShrinksALongTextToFit) {
    label->SetAutoSize(true);
    label->SetAutoSizeRange(10, 50);
    label->SetText("Go");
    // The range decides, not the font size of 40 set by the fixture: a short text grows to the
    // upper end.
    EXPECT_EQ(label->renderedFontSize(), 50);  // short text: the largest size

    const std::string longText = "Increase the speed of the ring";
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrapping" : "one line");
        label->SetWrapping(wrap);
        label->SetText(longText);
        const float size = label->renderedFontSize();
        EXPECT_LT(size, 50);
        EXPECT_GE(size, 10);
        EXPECT_LE(label->renderedSize().x, 300 + 1e-3f);
        EXPECT_LE(label->renderedSize().y, 60 + 1e-3f);
        // And it is the largest that fits: a bit larger overflows.
        TextLayoutSettings s;
        // Half a unit more must overflow, so the search for the size has to land within 0.5 of the
        // true limit. The layout is called directly, which bypasses the label's own fitting.
        s.fontSize = size + 0.5f;
        s.wrap = wrap;
        s.boxSize = {300, 60};
        EXPECT_FALSE(TextLayout::Layout(*ui->fonts().Get(false), DecodeUtf8(longText), s).fits);
    }
    // Too long even at the minimum: drawn at the minimum.
    label->SetAutoSizeRange(30, 50);
    label->SetWrapping(false);
    // Sixty characters on one line do not fit 300 units even at size 30, so the lower end wins
    // over fitting.
    label->SetText(longText + longText);
    EXPECT_EQ(label->renderedFontSize(), 30);
}

TEST_F(TextTest, WrappingBreaksAtSpacesWithinTheWidth) {
    label->SetText("Merge the rings to make them stronger");
    label->SetWrapping(true);
    EXPECT_GT(label->lineCount(), 1);
    EXPECT_LE(label->renderedSize().x, 300 + 1e-3f);
    label->SetWrapping(false);
    EXPECT_EQ(label->lineCount(), 1);
    EXPECT_GT(label->renderedSize().x, 300);
    // A newline breaks the line even with wrapping switched off.
    label->SetText("a\nb");
    EXPECT_EQ(label->lineCount(), 2);
    // A word longer than the line is cut between letters rather than overflowing.
    label->SetWrapping(true);
    label->SetText("Supercalifragilisticexpialidocious");
    EXPECT_GT(label->lineCount(), 1);
    EXPECT_LE(label->renderedSize().x, 300 + 1e-3f);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheBox) {
    label->SetText("MAX");
    Font& font = *ui->fonts().Get(false);
    struct Case {
        TextAlignment a;
        float left;  // expected x of the first pen, as a fraction of (box - text) width
        float top;   // expected top of the block, as a fraction of (box - block) height from the bottom
    };
    const Case cases[] = {{TextAlignment::UpperLeft, 0, 1},    {TextAlignment::MiddleCenter, 0.5f, 0.5f},
                          {TextAlignment::LowerRight, 1, 0},   {TextAlignment::UpperRight, 1, 1},
                          {TextAlignment::LowerLeft, 0, 0},    {TextAlignment::MiddleLeft, 0, 0.5f}};
    for (const Case& c : cases) {
        label->SetAlignment(c.a);
        const TextLayoutResult& r = label->Layout();
        ASSERT_FALSE(r.glyphs.empty());
        // The slack is what the box leaves free around the block. Alignment hands out a share of
        // it: centred text starts at half of slackX, right-aligned text at all of it.
        const float slackX = 300 - r.size.x, slackY = 60 - r.size.y;
        EXPECT_NEAR(r.glyphs[0].pen.x, slackX * c.left, 1e-3f) << int(c.a);
        // The pen sits on the baseline, so adding the scaled ascent gives the top of the line.
        // With y growing upwards from the bottom of the box, an upper alignment gives r.size.y +
        // slackY = 60 and a lower one just r.size.y.
        const float blockTop = r.glyphs[0].pen.y + font.ascent() * r.fontSize;
        EXPECT_NEAR(blockTop, r.size.y + slackY * c.top, 1e-3f) << int(c.a);
    }
}

TEST_F(TextTest, EachGlyphIsOneQuadWithItsOutlineBakedIntoItsPicture) {
    label->SetText("+5");
    UiAtlas atlas;
    UiPopulateContext ctx;
    ctx.atlas = &atlas;
    // One picture pixel per local unit, so widths measured from the vertices can be compared with
    // the outline width directly.
    ctx.pixelsPerUnit = 1;
    UiGeometry g;
    // Clears the geometry, fills it again and returns the vertex count, four per quad. The width
    // helper below reads whatever the latest draw left in g.
    auto draw = [&] {
        g.Clear();
        UiMeshWriter w(g, UiVertexTransform{});
        label->Populate(w, ctx);
        return g.vertices.size();
    };
    auto width = [&] {
        float mn = 1e9f, mx = -1e9f;
        for (const UiVertex& v : g.vertices) {
            mn = std::min(mn, v.position.x);
            mx = std::max(mx, v.position.x);
        }
        return mx - mn;
    };
    EXPECT_EQ(draw(), 2u * 4);
    EXPECT_EQ(g.vertices[0].outline.a, 0);
    const float plain = width();
    label->SetShadow(true);
    // A shadow is a second quad for each glyph: 2 glyphs * 4 vertices * 2 = 16.
    EXPECT_EQ(draw(), 2u * 4 * 2);
    label->SetShadow(false);
    label->SetOutline(3, Color::Black());
    EXPECT_EQ(draw(), 2u * 4);
    for (const UiVertex& v : g.vertices) EXPECT_EQ(v.outline.a, 1);
    // The pictures grow by the outline on both sides.
    EXPECT_NEAR(width(), plain + 2 * 3, 2.0f);

    // The outlined picture: the glyph's coverage in red, the glyph with its outline in alpha.
    const UiVertex& corner = g.vertices[0];
    // Vertices 0 and 2 are diagonal corners of the first quad, so their uvs bound the picture of
    // the plus sign on the page.
    const UiVertex& opposite = g.vertices[2];
    const int W = atlas.pageWidth(0);
    const std::vector<uint8_t>& px = atlas.pagePixels(0);
    int inside = 0, ring = 0, redBeyondAlpha = 0;
    for (int y = static_cast<int>(corner.uv.y * W); y < static_cast<int>(opposite.uv.y * W); ++y)
        for (int x = static_cast<int>(corner.uv.x * W); x < static_cast<int>(opposite.uv.x * W); ++x) {
            const uint8_t* t = &px[(static_cast<size_t>(y) * W + x) * 4];
            inside += t[0] == 255;
            // Opaque but without red: pixels that belong to the outline alone. Red above alpha
            // would be glyph coverage outside the outlined shape, so that count must stay zero.
            ring += t[3] == 255 && t[0] == 0;
            redBeyondAlpha += t[0] > t[3];
        }
    EXPECT_GT(inside, 10);
    EXPECT_GT(ring, 10);
    EXPECT_EQ(redBeyondAlpha, 0);

    label->SetShadow(true);
    EXPECT_EQ(draw(), 2u * 4 * 2);  // the shadow is the outlined glyph in the shadow's colour
    // Shadow quads come first, so vertex 0 belongs to the shadow, where fill and outline share one
    // opacity.
    EXPECT_EQ(g.vertices[0].outline.a, g.vertices[0].color.a);
    label->SetShadow(false);
    label->SetOutline(3, {0, 0, 0, 0});  // an invisible outline draws the plain glyph
    EXPECT_EQ(draw(), 2u * 4);
    // The tolerance is tight here: with an invisible outline the quads must have their plain size
    // again, without the room for 3 units of outline.
    EXPECT_NEAR(width(), plain, 1e-3f);
    label->SetText("");
    EXPECT_EQ(draw(), 0u);
}

TEST_F(TextTest, ALabelRedrawsWhenWhatItShowsChanges) {
    // Its quads are kept between frames: every change that shows must still reach the screen.
    label->SetText("88");
    label->SetOutline(2, Color::Black());
    UiAtlas atlas;
    UiPopulateContext ctx;
    ctx.atlas = &atlas;
    ctx.pixelsPerUnit = 1;
    // Each call starts with empty geometry, so quads the label has kept must be written out again
    // in full.
    auto draw = [&](Color groupAlpha = Color::White()) {
        UiGeometry g;
        UiMeshWriter w(g, UiVertexTransform{}, groupAlpha);
        label->Populate(w, ctx);
        return g.vertices;
    };
    auto same = [](const std::vector<UiVertex>& a, const std::vector<UiVertex>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].position != b[i].position || a[i].uv != b[i].uv || !(a[i].color == b[i].color) ||
                !(a[i].outline == b[i].outline))
                return false;
        return true;
    };
    const std::vector<UiVertex> first = draw();
    // Nothing changed in between, so the second draw must repeat the first exactly.
    EXPECT_TRUE(same(draw(), first));
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up, and each is compared with the state just before it. The outline turns
    // blue first, so the width step that follows differs in width alone.
    const Change changes[] = {
        {"text", [&] { label->SetText("89"); }},
        {"colour", [&] { label->SetColor({1, 0, 0, 1}); }},
        {"tint", [&] { label->SetTint({0.5f, 0.5f, 0.5f, 1}); }},
        {"outline colour", [&] { label->SetOutline(2, {0, 0, 1, 1}); }},
        {"outline width", [&] { label->SetOutline(4, {0, 0, 1, 1}); }},
        {"size", [&] { label->SetFontSize(30); }},
        {"alignment", [&] { label->SetAlignment(TextAlignment::UpperLeft); }},
        {"rect", [&] { label->rectTransform().SetSizeDelta({200, 80}); }},
        {"shadow", [&] { label->SetShadow(true); }},
        {"bold", [&] { label->SetBold(true); }},
    };
    std::vector<UiVertex> before = first;
    for (const Change& c : changes) {
        c.apply();
        if (std::string(c.what) == "rect") Frame();  // the layout pass places the rectangle
        const std::vector<UiVertex> now = draw();
        EXPECT_FALSE(same(now, before)) << c.what;
        // Drawing once more after a change catches a label that goes back to its older quads.
        EXPECT_TRUE(same(draw(), now)) << c.what;
        before = now;
    }
    // A canvas group's alpha multiplies both colours.
    const std::vector<UiVertex> faded = draw({1, 1, 1, 0.5f});
    ASSERT_EQ(faded.size(), before.size());
    EXPECT_FLOAT_EQ(faded[0].color.a, before[0].color.a * 0.5f);
    EXPECT_FLOAT_EQ(faded[0].outline.a, before[0].outline.a * 0.5f);
}

TEST_F(TextTest, GlyphPicturesScaleToTheDrawnSize) {
    // The same text drawn at different pixel sizes covers the same local box: pictures are scaled, not the layout.
    label->SetText("8");
    UiAtlas atlas;
    // Both scales draw into the same atlas, so a picture made for one must not be taken for the
    // other at the wrong size.
    auto box = [&](float ppu) {
        UiGeometry g;
        UiMeshWriter w(g, UiVertexTransform{});
        UiPopulateContext ctx;
        ctx.atlas = &atlas;
        ctx.pixelsPerUnit = ppu;
        label->Populate(w, ctx);
        Vec2 mn(1e9f), mx(-1e9f);
        for (auto& v : g.vertices) {
            mn = glm::min(mn, v.position);
            mx = glm::max(mx, v.position);
        }
        return mx - mn;
    };
    // At font size 40 these scales ask for 20 and 120 pixels per em.
    const Vec2 small = box(0.5f), large = box(3.0f);
    // Equal up to whole pixels of the smaller picture (24 px per em: padding and rounding, both ends).
    EXPECT_NEAR(small.y, large.y, 40 * 4.0f / 24);
    // Also rules out two empty draws, whose boxes would be equally inverted and so pass the
    // comparison above.
    EXPECT_GT(large.y, 40 * 0.6f);
}

TEST(TextWithoutFonts, MissingFontsAreLoggedOnceAndMeasureNothing) {
    World world;
    world.EmplaceSystem<CanvasSystem>("/nonexistent-content");
    SceneObject& c = world.CreateObject("Canvas");
    c.AddComponent<Canvas>();
    SceneObject& o = world.CreateObject("Label", &c.transform());
    TextLabel& t = o.AddComponent<TextLabel>();
    t.SetText("Level 1");
    EXPECT_EQ(t.preferredWidth(), 0);
    // The second request is deliberate: if the font were looked for again, the log would hold a
    // second line and the count below would not be 1.
    EXPECT_EQ(t.preferredWidth(), 0);
    EXPECT_TRUE(Log::Contains("UI text: cannot open font file /nonexistent-content/fonts/DejaVuSans.ttf"));
    int lines = 0;
    for (const std::string& l : Log::Captured())
        if (l.find("DejaVuSans.ttf") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace canvas_test
