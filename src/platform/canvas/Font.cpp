#include "platform/canvas/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Profiler.h"

namespace platform {

namespace {
// Steps of 1.25: a size is drawn at most 25% smaller than its picture, which linear filtering handles well.
constexpr float kBuckets[] = {10, 12, 15, 19, 24, 30, 38, 48, 60, 75, 94, 118, 148, 185, 231, 289};
constexpr int kPadding = 1;
}  // namespace

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    // FreeType, opened on the first outlined picture.
    bool triedFreeType = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;

    ~Impl() {
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    bool OpenFreeType() {
        if (triedFreeType) return stroker != nullptr;
        triedFreeType = true;
        if (FT_Init_FreeType(&library) != 0) return false;
        if (FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face) != 0) {
            face = nullptr;
            return false;
        }
        if (FT_Stroker_New(library, &stroker) != 0) stroker = nullptr;
        return stroker != nullptr;
    }
};

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open font file " + file.string();
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto f = FromMemory(std::move(data), error);
    if (!f) error = file.string() + ": " + error;
    return f;
}

std::unique_ptr<Font> Font::FromMemory(std::vector<unsigned char> data, std::string& error) {
    if (data.size() < 12) {
        error = "not a TrueType font (too short)";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    f->impl_->data = std::move(data);
    const unsigned char* bytes = f->impl_->data.data();
    int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, bytes, offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->impl_->info, &asc, &desc, &gap);
    f->emScale_ = stbtt_ScaleForMappingEmToPixels(&f->impl_->info, 1.0f);
    if (!(f->emScale_ > 0) || asc <= desc) {
        error = "font has no usable metrics";
        return nullptr;
    }
    f->ascent_ = asc * f->emScale_;
    f->descent_ = desc * f->emScale_;
    f->lineGap_ = gap * f->emScale_;
    return f;
}

int Font::GlyphIndex(uint32_t cp) const {
    auto it = glyphIndex_.find(cp);
    if (it != glyphIndex_.end()) return it->second;
    int g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
    glyphIndex_.emplace(cp, g);
    return g;
}

float Font::Advance(int glyph) const {
    auto it = advance_.find(glyph);
    if (it != advance_.end()) return it->second;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &adv, &lsb);
    float a = adv * emScale_;
    advance_.emplace(glyph, a);
    return a;
}

float Font::Kerning(int left, int right) const {
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(left)) << 32) | static_cast<uint32_t>(right);
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    float k = stbtt_GetGlyphKernAdvance(&impl_->info, left, right) * emScale_;
    kerning_.emplace(key, k);
    return k;
}

std::span<const float> Font::Buckets() { return kBuckets; }

float Font::BucketSize(float pixelSize) {
    for (float b : kBuckets)
        if (b >= pixelSize) return b;
    return kBuckets[std::size(kBuckets) - 1];
}

int Font::OutlineStep(float outlineEm, float pixelSize) {
    if (!(outlineEm > 0)) return 0;
    const float steps = std::round(outlineEm * BucketSize(pixelSize) * 8.0f);
    return static_cast<int>(std::clamp(steps, 1.0f, 65535.0f));
}

const Font::GlyphPicture& Font::Picture(int glyph, float pixelSize, UiAtlas& atlas, float outlineEm) {
    if (atlas_ != &atlas || atlasGeneration_ != atlas.generation()) {
        pictures_.clear();
        atlas_ = &atlas;
        atlasGeneration_ = atlas.generation();
    }
    const float bucket = BucketSize(pixelSize);
    const int step = OutlineStep(outlineEm, pixelSize);
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(glyph)) << 32) |
                         (static_cast<uint64_t>(bucket) << 16) | static_cast<uint64_t>(step);
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second;
    PR_PROFILE_SCOPE("GlyphBake");
    GlyphPicture pic;
    if (step > 0) BakeOutlined(glyph, bucket, step, atlas, pic);
    else BakePlain(glyph, bucket, atlas, pic, false);
    return pictures_.emplace(key, pic).first->second;
}

void Font::BakePlain(int glyph, float bucket, UiAtlas& atlas, GlyphPicture& pic, bool outlinedForm) {
    const float scale = bucket * emScale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_IsGlyphEmpty(&impl_->info, glyph)) stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    std::vector<unsigned char> coverage(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&impl_->info, coverage.data(), w, h, w, scale, scale, glyph);
    // White with coverage as alpha (or coverage in both, for an outlined picture without its outline); stb rows
    // run top to bottom, atlas rows bottom to top.
    std::vector<uint8_t> rgba(static_cast<size_t>(pw) * ph * 4, 0);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            uint8_t* px = &rgba[(static_cast<size_t>(ph - 1 - kPadding - row) * pw + col + kPadding) * 4];
            const uint8_t c = coverage[static_cast<size_t>(row) * w + col];
            px[0] = px[1] = px[2] = outlinedForm ? c : 255;
            px[3] = c;
        }
    }
    pic.region = atlas.Add(pw, ph, rgba.data(), false);
    const float inv = 1.0f / bucket;
    pic.box = {(x0 - kPadding) * inv, -(y1 + kPadding) * inv, (x1 + kPadding) * inv, -(y0 - kPadding) * inv};
}

namespace {
// A rendered FreeType glyph: gray rows top to bottom, `left` and `top` from the pen in pixels, y up.
struct GrayBitmap {
    int left = 0, top = 0, width = 0, rows = 0, pitch = 0;
    const unsigned char* buffer = nullptr;
    int At(int x, int yDown) const {  // x from the left edge, yDown rows below the top edge
        if (x < 0 || yDown < 0 || x >= width || yDown >= rows) return 0;
        return buffer[yDown * pitch + x];
    }
};

bool Render(FT_Glyph& g, GrayBitmap& out) {
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) return false;
    auto* b = reinterpret_cast<FT_BitmapGlyph>(g);
    if (b->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || b->bitmap.pitch < 0) return false;
    out = {b->left, b->top, static_cast<int>(b->bitmap.width), static_cast<int>(b->bitmap.rows), b->bitmap.pitch,
           b->bitmap.buffer};
    return true;
}
}  // namespace

void Font::BakeOutlined(int glyph, float bucket, int step, UiAtlas& atlas, GlyphPicture& pic) {
    Impl& im = *impl_;
    if (stbtt_IsGlyphEmpty(&im.info, glyph)) return;
    FT_Glyph fill = nullptr, ring = nullptr;
    GrayBitmap f, r;
    bool ok = im.OpenFreeType() && FT_Set_Pixel_Sizes(im.face, 0, static_cast<FT_UInt>(bucket)) == 0 &&
              FT_Load_Glyph(im.face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
              im.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Get_Glyph(im.face->glyph, &fill) == 0 &&
              FT_Glyph_Copy(fill, &ring) == 0;
    if (ok) {
        // Round joins and caps: the stroke's outer edge is the glyph grown by the outline width all round.
        FT_Stroker_Set(im.stroker, static_cast<FT_Fixed>(step) * 8, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        ok = FT_Glyph_Stroke(&ring, im.stroker, 1) == 0 && Render(fill, f) && Render(ring, r);
    }
    if (ok && f.width > 0 && f.rows > 0) {
        const int x0 = std::min(f.left, r.left), x1 = std::max(f.left + f.width, r.left + r.width);
        const int top = std::max(f.top, r.top), bottom = std::min(f.top - f.rows, r.top - r.rows);
        const int w = x1 - x0, h = top - bottom;
        const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
        std::vector<uint8_t> rgba(static_cast<size_t>(pw) * ph * 4, 0);
        for (int row = 0; row < h; ++row) {  // from the top
            const int y = top - row;
            for (int col = 0; col < w; ++col) {
                const int x = x0 + col;
                const int inside = f.At(x - f.left, f.top - y);
                const int grown = std::max(inside, r.At(x - r.left, r.top - y));
                uint8_t* px = &rgba[(static_cast<size_t>(ph - 1 - kPadding - row) * pw + col + kPadding) * 4];
                px[0] = px[1] = px[2] = static_cast<uint8_t>(inside);
                px[3] = static_cast<uint8_t>(grown);
            }
        }
        pic.region = atlas.Add(pw, ph, rgba.data(), false);
        const float inv = 1.0f / bucket;
        pic.box = {(x0 - kPadding) * inv, (bottom - kPadding) * inv, (x1 + kPadding) * inv, (top + kPadding) * inv};
    } else if (!ok) {
        // No outline to be had: the plain glyph, in the outlined pictures' form.
        BakePlain(glyph, bucket, atlas, pic, true);
    }
    if (fill) FT_Done_Glyph(fill);
    if (ring) FT_Done_Glyph(ring);
}

}  // namespace platform
