/*
 * Checks how a picture comes to be and where it ends up: drawn from a shape, given as pixels, read
 * from a PNG, or borrowed from another sprite. Sprites are edited by passing Fields a visitor that
 * writes through the references it is handed, after which size, pixels and contentKey must reflect
 * the edit. The atlas tests pack raw RGBA blocks and find them again through the uv rectangle that
 * Add returns. The file tests write real PNGs into a temporary folder and remove it as their last
 * step.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/canvas/UiAtlas.h"
#include "platform/core/Fields.h"

namespace canvas_test {
namespace {

using namespace platform;

// Pixels are tightly packed RGBA rows, so alpha is byte 3 of pixel y * width + x. The cast widens
// the product before it can overflow an int; x and y are not range-checked.
uint8_t AlphaAt(const Sprite& s, int x, int y) { return s.pixels()[(static_cast<size_t>(y) * s.width() + x) * 4 + 3]; }

TEST(SpriteShapes, EveryShapeDrawsInsideAndLeavesTheCornerClear) {
    // Walking the enum by number needs the values from Circle to Settings to be contiguous. A
    // shape added after Settings is not tested until this bound moves.
    for (int i = static_cast<int>(SpriteShape::Circle); i <= static_cast<int>(SpriteShape::Settings); ++i) {
        const auto shape = static_cast<SpriteShape>(i);
        auto s = Sprite::FromShape("s", shape, 64, 64);
        ASSERT_EQ(s->width(), 64);
        ASSERT_EQ(s->pixels().size(), 64u * 64 * 4);
        size_t inked = 0;
        for (size_t p = 3; p < s->pixels().size(); p += 4) inked += s->pixels()[p] > 128;
        // 64 * 64 / 20 is 204 in integer arithmetic, so at least 205 pixels, about a twentieth of
        // the picture, must be more than half opaque.
        EXPECT_GT(inked, 64u * 64 / 20) << "shape " << i;
        EXPECT_EQ(AlphaAt(*s, 0, 0), 0) << "shape " << i;
        EXPECT_EQ(AlphaAt(*s, 63, 63), 0) << "shape " << i;
    }
    auto circle = Sprite::FromShape("c", SpriteShape::Circle, 64, 64);
    EXPECT_EQ(AlphaAt(*circle, 32, 32), 255);
    auto coin = Sprite::FromShape("coin", SpriteShape::Coin, 64, 64);
    // Pixel (20, 32), on the middle row and left of the centre: byte (32 * 64 + 20) * 4 = 8272.
    // Gold has far more red than blue, while white has equal amounts.
    const uint8_t* mid = &coin->pixels()[(32 * 64 + 20) * 4];
    EXPECT_GT(mid[0], mid[2] + 100);  // gold, not white
}

// Draw must match DrawEveryPixel byte for byte, so a shortcut in the fast path that changes even
// one soft edge pixel shows up here.
TEST(SpriteShapes, DrawingNearTheEdgesOnlyGivesThePictureOfEveryPixel) {
    struct Case {
        SpriteShape shape;
        int width, height;
        float radius;
    };
    std::vector<Case> cases;
    // Every shape at the shipped sprites' sizes, the shipped corner radii, and pictures that are not square.
    for (int i = static_cast<int>(SpriteShape::None); i <= static_cast<int>(SpriteShape::Settings); ++i) {
        cases.push_back({static_cast<SpriteShape>(i), 128, 128, 24});
        cases.push_back({static_cast<SpriteShape>(i), 71, 37, 9});
    }
    // Half of 128 is 64, so 60 nearly turns the square into a circle and 500 goes past what the
    // picture can hold.
    for (float r : {28.0f, 40.0f, 60.0f, 500.0f}) cases.push_back({SpriteShape::RoundedRect, 128, 128, r});
    cases.push_back({SpriteShape::Circle, 256, 256, 0});
    cases.push_back({SpriteShape::Ring, 256, 256, 0});
    cases.push_back({SpriteShape::Hand, 96, 96, 0});
    cases.push_back({SpriteShape::Coin, 3, 2, 0});
    for (const Case& c : cases) {
        const std::vector<uint8_t> fast = sprite_shapes::Draw(c.shape, c.width, c.height, c.radius);
        const std::vector<uint8_t> every = sprite_shapes::DrawEveryPixel(c.shape, c.width, c.height, c.radius);
        // The sizes must agree before the loop below, which indexes both buffers with one counter.
        ASSERT_EQ(fast.size(), every.size());
        size_t differing = 0;
        // Differences are counted rather than expected one by one, so a bad shape reports one line
        // with its size instead of thousands.
        for (size_t i = 0; i < fast.size(); ++i) differing += fast[i] != every[i];
        EXPECT_EQ(differing, 0u) << "shape " << static_cast<int>(c.shape) << " at " << c.width << "x" << c.height;
    }
}

TEST(SpriteShapes, RoundedRectIsSlicedByItsRadius) {
    auto s = Sprite::FromShape("panel", SpriteShape::RoundedRect, 96, 48, 20);
    // The border is the radius plus the soft rim pixel, 20 + 1 = 21. For the pill below it stops
    // at half the short side, 48 / 2 = 24, where the top and bottom slices already meet.
    EXPECT_EQ(s->border(), Vec4(21));
    EXPECT_EQ(AlphaAt(*s, 0, 0), 0);      // rounded corner
    EXPECT_EQ(AlphaAt(*s, 48, 1), 255);   // straight edge, inside its one-pixel soft rim
    EXPECT_EQ(AlphaAt(*s, 48, 24), 255);
    // A border set by hand replaces the derived one. Four different numbers make swapped sides
    // visible.
    s->SetBorder({5, 6, 7, 8});
    EXPECT_EQ(s->border(), Vec4(5, 6, 7, 8));
    // A radius larger than half the short side is held to it.
    auto pill = Sprite::FromShape("pill", SpriteShape::RoundedRect, 96, 48, 500);
    EXPECT_EQ(pill->border(), Vec4(24));
}

// Forwards Vec2 fields to a callback and leaves the others untouched, so a test can edit one field
// of a sprite by name.
struct SetField : FieldVisitor {
    const char* name;
    std::function<void(const char*, Vec2&)> vec2;
    void Int(const char*, int&) override {}
    void Float(const char*, float&) override {}
    void Bool(const char*, bool&) override {}
    void String(const char*, std::string&) override {}
    void Vector2(const char* n, Vec2& v) override {
        // Calling an empty std::function throws, so a visitor without a callback passes over the
        // field.
        if (vec2) vec2(n, v);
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

TEST(Sprites, EditedShapeRedrawsWithANewKey) {
    auto s = Sprite::FromShape("dot", SpriteShape::Circle, 32, 32);
    const uint64_t key = s->contentKey();
    // Reading the key twice shows that asking for it does not change it; otherwise the inequality
    // after the edit would prove nothing.
    EXPECT_EQ(s->contentKey(), key);
    SetField f;
    f.vec2 = [](const char* n, Vec2& v) {
        // The name arrives as a C string; comparing through std::string compares the letters, not
        // the pointers.
        if (std::string(n) == "size") v = {48, 48};
    };
    s->Fields(f);
    EXPECT_EQ(s->width(), 48);
    EXPECT_NE(s->contentKey(), key);
    auto other = Sprite::FromShape("dot2", SpriteShape::Circle, 32, 32);
    // This circle has the shape and size the first one had when its key was read, yet the keys
    // differ: for drawn shapes a key stands for one sprite's picture, not for equal pixels.
    EXPECT_NE(other->contentKey(), key);
}

// Points a sprite's `source` at another (and optionally sets its region), as content does.
struct Source : FieldVisitor {
    // Not owned: the test keeps the target alive for as long as a sprite borrows from it.
    Asset* target = nullptr;
    // Left at zero, the region selects the whole source, which the borrowed 16 x 16 panel below
    // relies on.
    Vec4 region{0, 0, 0, 0};
    void Int(const char*, int&) override {}
    void Float(const char*, float&) override {}
    void Bool(const char*, bool&) override {}
    void String(const char*, std::string&) override {}
    void Vector2(const char*, Vec2&) override {}
    void Vector3(const char*, Vec3&) override {}
    void Vector4(const char* n, Vec4& v) override {
        if (std::string(n) == "region") v = region;
    }
    void ColorValue(const char*, Color&) override {}
    void Enum(const char*, int&, std::span<const EnumEntry>) override {}
    void Reference(const char*, RefSlot&) override {}
    void AssetReference(const char* n, AssetSlot& slot, const char*) override {
        if (std::string(n) == "source") slot.Assign(target);
    }
    void List(const char*, ListAdapter&) override {}
    void Struct(const char*, StructAdapter&) override {}
};

// Both sprites have to exist before either can point at the other, which closes the loop a to b to
// a. Following it must end with no pixels, width 0 and key 0.
TEST(Sprites, SourcesThatLoopShowNothing) {
    auto a = std::make_unique<Sprite>();
    auto b = std::make_unique<Sprite>();
    Source toB;
    toB.target = b.get();
    a->Fields(toB);
    Source toA;
    toA.target = a.get();
    b->Fields(toA);
    EXPECT_TRUE(a->pixels().empty());
    EXPECT_EQ(a->width(), 0);
    EXPECT_EQ(a->contentKey(), 0u);

    // A sprite that borrows a picture shows it with its own border.
    auto pic = Sprite::FromShape("panel", SpriteShape::Circle, 16, 16);
    auto sliced = std::make_unique<Sprite>();
    Source toPic;
    toPic.target = pic.get();
    sliced->Fields(toPic);
    sliced->SetBorder({4, 4, 4, 4});
    EXPECT_EQ(sliced->width(), 16);
    // With no region set, the borrowed pixels are exactly those of the source, so the key is the
    // same as well; the border still belongs to the borrower.
    EXPECT_EQ(sliced->contentKey(), pic->contentKey());
    EXPECT_EQ(sliced->border(), Vec4(4));
}

TEST(Sprites, RegionOfASheetIsCutOutAndKeptInside) {
    // A 4 x 4 sheet whose pixel (x, y) has red = 10 x + y.
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px[(y * 4 + x) * 4] = static_cast<uint8_t>(10 * x + y);
    auto sheet = Sprite::FromPixels("sheet", 4, 4, px);
    auto cut = std::make_unique<Sprite>();
    Source f;
    f.target = sheet.get();
    // The region is x, y, width, height. Here it covers pixels (1, 2) and (2, 2), whose reds are
    // 10 * 1 + 2 = 12 and 10 * 2 + 2 = 22; the second pixel starts at byte 4.
    f.region = {1, 2, 2, 1};
    cut->Fields(f);
    ASSERT_EQ(cut->width(), 2);
    ASSERT_EQ(cut->height(), 1);
    EXPECT_EQ(cut->pixels()[0], 12);
    EXPECT_EQ(cut->pixels()[4], 22);
    // A cut holds other pixels than its sheet, so sharing the sheet's key would let one be taken
    // for the other.
    EXPECT_NE(cut->contentKey(), sheet->contentKey());
    f.region = {3, 3, 10, 10};  // past the edge: held to the sheet
    cut->Fields(f);
    // From (3, 3) a single column and row are left in the 4 x 4 sheet, whose pixel has red 33.
    // Using the same sprite again also shows that a changed region is cut afresh.
    EXPECT_EQ(cut->width(), 1);
    EXPECT_EQ(cut->pixels()[0], 33);
    // Two regions cut from each other: a loop, which shows nothing rather than recursing.
    auto a = std::make_unique<Sprite>();
    auto b = std::make_unique<Sprite>();
    Source toB, toA;
    toB.target = b.get();
    toB.region = {0, 0, 2, 2};
    toA.target = a.get();
    toA.region = {0, 0, 2, 2};
    a->Fields(toB);
    b->Fields(toA);
    EXPECT_TRUE(a->pixels().empty());
    EXPECT_EQ(b->width(), 0);
}

TEST(Sprites, PngFilesLoadWithTheBottomRowFirst) {
    const auto dir = std::filesystem::temp_directory_path() / "pr_canvas_sprite_test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "corner.png";
    // 2 x 2, top-left red, others blue (stb_image_write takes rows top to bottom).
    const uint8_t px[16] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    // The last argument is the row stride: 2 pixels of 4 bytes make 8.
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), 2, 2, 4, px, 8));
    std::string error;
    auto s = Sprite::LoadImageFile(file, error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->name(), "corner");
    EXPECT_EQ(s->width(), 2);
    const auto& p = s->pixels();
    // The file's top row lands in row 1, so its red pixel starts at byte (1 * 2 + 0) * 4 = 8, and
    // row 0 begins with a blue one.
    EXPECT_EQ(p[(1 * 2 + 0) * 4 + 0], 255);  // row 1 is the top row
    EXPECT_EQ(p[(0 * 2 + 0) * 4 + 0], 0);

    // Twenty bytes keep the 8-byte PNG signature and the start of the header chunk, so the file
    // still looks like a PNG but cannot be decoded.
    std::filesystem::resize_file(file, 20);  // truncated
    EXPECT_EQ(Sprite::LoadImageFile(file, error), nullptr);
    EXPECT_NE(error.find("corner.png"), std::string::npos);
    EXPECT_EQ(Sprite::LoadImageFile(dir / "missing.png", error), nullptr);
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Atlas, PacksWithoutOverlapAndExtrudesSpriteEdges) {
    UiAtlas atlas;
    std::vector<AtlasRegion> regions;
    std::vector<uint8_t> px((10 + 36) * (5 + 22) * 4, 200);  // the largest picture added below
    // Add reads width * height * 4 bytes, so one buffer sized for 46 x 27 serves the smaller
    // pictures too. Even entries ask for extruded edges and odd ones do not, mixing both kinds on
    // a page.
    for (int i = 0; i < 300; ++i) regions.push_back(atlas.Add(10 + i % 37, 5 + i % 23, px.data(), i % 2 == 0));
    for (size_t i = 0; i < regions.size(); ++i) {
        const Vec4 a = regions[i].uv;
        EXPECT_GE(a.x, 0);
        EXPECT_LE(a.z, 1);
        EXPECT_LE(a.w, 1);
        for (size_t j = i + 1; j < regions.size(); ++j) {
            if (regions[i].page != regions[j].page) continue;
            const Vec4 b = regions[j].uv;
            // The comparisons are strict, so rectangles that merely touch do not count as
            // overlapping. Here x and y are the low corner, z and w the high one.
            const bool overlap = a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
            ASSERT_FALSE(overlap) << i << " and " << j;
        }
    }
    // Sprite edges repeat into the gutter; glyph gutters stay clear.
    std::vector<uint8_t> red(4 * 4 * 4, 0);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    AtlasRegion s = atlas.Add(4, 4, red.data(), true);
    const int W = atlas.pageWidth(s.page);
    // uv times the page width gives the picture's first pixel, rounded because the float product
    // may fall just short of it. One less on both axes is the gutter's corner pixel.
    const int x = static_cast<int>(std::lround(s.uv.x * W)) - 1, y = static_cast<int>(std::lround(s.uv.y * W));
    EXPECT_EQ(atlas.pagePixels(s.page)[(static_cast<size_t>(y) * W + x) * 4], 255);
    AtlasRegion g = atlas.Add(4, 4, red.data(), false);
    const int gx = static_cast<int>(std::lround(g.uv.x * W)) - 1, gy = static_cast<int>(std::lround(g.uv.y * W));
    EXPECT_EQ(atlas.pagePixels(g.page)[(static_cast<size_t>(gy) * W + gx) * 4 + 3], 0);
}

TEST(Atlas, LargePicturesGetTheirOwnPageAndResetForgetsAll) {
    UiAtlas atlas;
    // Ten pixels wider than an ordinary page, so it cannot share one. Its own page is the picture
    // plus a one-pixel gutter at either side, hence big + 2.
    const int big = UiAtlas::kPageSize + 10;
    std::vector<uint8_t> px(static_cast<size_t>(big) * 20 * 4, 255);
    AtlasRegion r = atlas.Add(big, 20, px.data(), true);
    ASSERT_TRUE(r.valid());
    EXPECT_EQ(atlas.pageWidth(r.page), big + 2);
    AtlasRegion next = atlas.Add(8, 8, px.data(), true);
    EXPECT_NE(next.page, r.page);  // nothing else goes on a dedicated page

    std::vector<uint8_t> one(4, 255);
    atlas.AddKeyed(42, 1, 1, one.data(), true);
    ASSERT_NE(atlas.Find(42), nullptr);
    const uint32_t gen = atlas.generation();
    atlas.Reset();
    // Regions handed out before a reset no longer hold; a changed generation lets their holders
    // notice.
    EXPECT_NE(atlas.generation(), gen);
    EXPECT_EQ(atlas.Find(42), nullptr);
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_FALSE(atlas.Add(0, 5, one.data(), true).valid());
}

}  // namespace
}  // namespace canvas_test

#include "platform/content/AssetDatabase.h"

namespace canvas_test {
namespace {

TEST(SpriteContent, PngsUnderSpritesLoadByNameAndBadOnesSayWhy) {
    const auto root = std::filesystem::temp_directory_path() / "pr_canvas_sprite_content";
    // Leftovers of an interrupted run would otherwise be found by the database as well.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "sprites" / "hud");
    const uint8_t px[4] = {10, 20, 30, 255};
    ASSERT_TRUE(stbi_write_png((root / "sprites" / "hud" / "Coin.png").string().c_str(), 1, 1, 4, px, 4));
    {
        // The inner scope closes the stream, so the text is on disk before the database reads the
        // file.
        std::ofstream bad(root / "sprites" / "Broken.png");
        bad << "not a picture";
    }
    AssetDatabase db(root);
    // The file lies in sprites/hud, but it is asked for by its bare stem: the subfolder is not
    // part of the name.
    Sprite* coin = db.Load<Sprite>("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->width(), 1);
    EXPECT_EQ(coin->pixels()[0], 10);
    ContentErrors errors;
    EXPECT_EQ(db.Load<Sprite>("Broken", errors), nullptr);
    EXPECT_TRUE(errors.Contains("Broken.png")) << errors.Text();
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace canvas_test
