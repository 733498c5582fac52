// Outlined glyph pictures are drawn from one stroke of each glyph's shape, scaled to every size. Here they are held
// to what stroking the glyph anew at each pixel size gives (FreeType's stroker on the glyph loaded at that size):
// the glyph's own coverage exactly, the outline within a small tolerance.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Font.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/UiAtlas.h"

namespace canvas_test {
namespace {

using namespace platform;

// A glyph rendered by FreeType: coverage rows top to bottom, placed in pixels from the pen (y up).
struct Coverage {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> gray;
    int At(int x, int y) const {  // the pixel [x, x+1) x [y, y+1)
        const int col = x - left, row = top - 1 - y;
        if (col < 0 || row < 0 || col >= width || row >= rows) return 0;
        return gray[static_cast<size_t>(row) * width + col];
    }
};

Coverage Rendered(FT_Glyph glyph) {
    Coverage c;
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) return c;
    const auto* b = reinterpret_cast<FT_BitmapGlyph>(glyph);
    c.left = b->left;
    c.top = b->top;
    c.width = static_cast<int>(b->bitmap.width);
    c.rows = static_cast<int>(b->bitmap.rows);
    for (int r = 0; r < c.rows; ++r)
        c.gray.insert(c.gray.end(), b->bitmap.buffer + r * b->bitmap.pitch, b->bitmap.buffer + r * b->bitmap.pitch + c.width);
    FT_Done_Glyph(glyph);
    return c;
}

// The glyph and the glyph grown by its outline, stroked at this pixel size in steps of an eighth of a pixel.
struct Reference {
    Coverage fill, ring;
};

class GlyphPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        ASSERT_EQ(FT_Stroker_New(library, &stroker), 0);
    }
    void TearDown() override {
        if (face) FT_Done_Face(face);
        FT_Stroker_Done(stroker);
        FT_Done_FreeType(library);
    }
    void Open(const std::string& file) {
        if (face) FT_Done_Face(face);
        face = nullptr;
        ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0) << file;
    }
    Reference Stroked(uint32_t codepoint, float bucket, int eighths) {
        Reference r;
        FT_Glyph fill = nullptr, ring = nullptr;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(bucket));
        if (FT_Load_Char(face, codepoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 || FT_Get_Glyph(face->glyph, &fill) != 0)
            return r;
        FT_Glyph_Copy(fill, &ring);
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(eighths) * 8, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_Stroke(&ring, stroker, 1);
        r.fill = Rendered(fill);
        r.ring = Rendered(ring);
        return r;
    }

    FT_Library library = nullptr;
    FT_Stroker stroker = nullptr;
    FT_Face face = nullptr;
};

TEST_F(GlyphPictureTest, OutlinesOfTheShippedFontsMatchStrokingAtEachSize) {
    FontLibrary fonts(PR_CONTENT_DIR);
    // Digits and the other characters of counters, letters with small counters and sharp corners.
    const std::string characters = "0123456789+-.,%xXKMB$#&@AEGHQRWaegkmsw!?";
    struct Sum {
        double difference = 0;  // of the outlined shape's coverage, over the pixels either inks
        long inked = 0, far = 0;  // `far`: pixels differing by more than a quarter of full coverage
    };
    for (bool bold : {false, true}) {
        Font* font = fonts.Get(bold);
        ASSERT_NE(font, nullptr);
        Open(std::string(PR_CONTENT_DIR) + "/" + (bold ? FontLibrary::kBoldFile : FontLibrary::kRegularFile));
        // The outline widths labels are given (in em of the size drawn), from thin to the widest.
        for (float outlineEm : {0.06f, 0.0833f, 0.12f, 0.143f}) {
            UiAtlas atlas;
            Sum all;
            for (float bucket : Font::Buckets()) {
                for (char ch : characters) {
                    const Font::GlyphPicture& pic = font->Picture(font->GlyphIndex(ch), bucket, atlas, outlineEm);
                    ASSERT_TRUE(pic.region.valid()) << ch;
                    const Reference ref = Stroked(static_cast<unsigned char>(ch), bucket, Font::OutlineStep(outlineEm, bucket));
                    SCOPED_TRACE(testing::Message() << "glyph '" << ch << "' at " << bucket << " px, outline "
                                                    << outlineEm << ", bold " << bold);
                    // The picture's pixels in the atlas, and where they sit from the pen.
                    const int page = pic.region.page, W = atlas.pageWidth(page), H = atlas.pageHeight(page);
                    const int px0 = static_cast<int>(std::lround(pic.region.uv.x * W));
                    const int py0 = static_cast<int>(std::lround(pic.region.uv.y * H));
                    const int pw = static_cast<int>(std::lround((pic.region.uv.z - pic.region.uv.x) * W));
                    const int ph = static_cast<int>(std::lround((pic.region.uv.w - pic.region.uv.y) * H));
                    const int x0 = static_cast<int>(std::lround(pic.box.x * bucket));
                    const int y0 = static_cast<int>(std::lround(pic.box.y * bucket));
                    const std::vector<uint8_t>& pixels = atlas.pagePixels(page);
                    Sum one;
                    for (int y = y0 - 2; y < y0 + ph + 2; ++y) {
                        for (int x = x0 - 2; x < x0 + pw + 2; ++x) {
                            int red = 0, alpha = 0;
                            if (x >= x0 && y >= y0 && x < x0 + pw && y < y0 + ph) {
                                const uint8_t* t = &pixels[(static_cast<size_t>(py0 + y - y0) * W + px0 + x - x0) * 4];
                                red = t[0];
                                alpha = t[3];
                            }
                            const int fill = ref.fill.At(x, y);
                            const int grown = std::max(fill, ref.ring.At(x, y));
                            ASSERT_EQ(red, fill);
                            if (alpha == 0 && grown == 0) continue;
                            const int d = std::abs(alpha - grown);
                            one.difference += d;
                            ++one.inked;
                            one.far += d > 64;
                        }
                    }
                    // The outline's edge moves by the rounding of its width to eighths of a pixel (which the
                    // pictures no longer do); a counter narrower than the outline closes where the stroker left a
                    // sliver.
                    const int eighths = Font::OutlineStep(outlineEm, bucket);
                    const double moved = std::abs(eighths / 8.0 - outlineEm * bucket) * 255;
                    EXPECT_LT(one.difference / one.inked, 4.0 + moved);
                    EXPECT_LE(one.far, one.inked / 50 + 2);
                    all.difference += one.difference;
                    all.inked += one.inked;
                    all.far += one.far;
                }
            }
            EXPECT_LT(all.difference / all.inked, 1.5) << "outline " << outlineEm << ", bold " << bold;
            EXPECT_LT(all.far, all.inked / 1000) << "outline " << outlineEm << ", bold " << bold;
        }
    }
}

TEST(GlyphPictures, AreTheSameAfterTheKeptShapesAreLetGo) {
    FontLibrary fonts(PR_CONTENT_DIR);
    Font* font = fonts.Get(true);
    ASSERT_NE(font, nullptr);
    auto pixels = [&](UiAtlas& atlas, float bucket) {
        std::vector<uint8_t> out;
        for (char ch : std::string("0+8$")) {
            const Font::GlyphPicture& pic = font->Picture(font->GlyphIndex(ch), bucket, atlas, 0.12f);
            const int W = atlas.pageWidth(pic.region.page);
            const int x0 = static_cast<int>(std::lround(pic.region.uv.x * W)), y0 = static_cast<int>(std::lround(pic.region.uv.y * W));
            const int x1 = static_cast<int>(std::lround(pic.region.uv.z * W)), y1 = static_cast<int>(std::lround(pic.region.uv.w * W));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    out.insert(out.end(), &atlas.pagePixels(pic.region.page)[(static_cast<size_t>(y) * W + x) * 4],
                               &atlas.pagePixels(pic.region.page)[(static_cast<size_t>(y) * W + x) * 4 + 4]);
        }
        return out;
    };
    UiAtlas first, second;
    const std::vector<uint8_t> before = pixels(first, 48), beforeLarge = pixels(first, 148);
    fonts.ForgetShapes();
    EXPECT_EQ(pixels(second, 48), before);
    EXPECT_EQ(pixels(second, 148), beforeLarge);
}

}  // namespace
}  // namespace canvas_test
