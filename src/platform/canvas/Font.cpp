#include "platform/canvas/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace platform {

namespace {
// Steps of 1.25: a size is drawn at most 25% smaller than its picture, which linear filtering handles well.
constexpr float kBuckets[] = {10, 12, 15, 19, 24, 30, 38, 48, 60, 75, 94, 118, 148, 185, 231, 289};
constexpr int kPadding = 1;
}  // namespace

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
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

float Font::BucketSize(float pixelSize) {
    for (float b : kBuckets)
        if (b >= pixelSize) return b;
    return kBuckets[std::size(kBuckets) - 1];
}

const Font::GlyphPicture& Font::Picture(int glyph, float pixelSize, UiAtlas& atlas) {
    if (atlas_ != &atlas || atlasGeneration_ != atlas.generation()) {
        pictures_.clear();
        atlas_ = &atlas;
        atlasGeneration_ = atlas.generation();
    }
    const float bucket = BucketSize(pixelSize);
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(glyph)) << 32) | static_cast<uint32_t>(bucket);
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second;

    GlyphPicture pic;
    const float scale = bucket * emScale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_IsGlyphEmpty(&impl_->info, glyph)) stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
        std::vector<unsigned char> coverage(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&impl_->info, coverage.data(), w, h, w, scale, scale, glyph);
        // White with coverage as alpha; stb rows run top to bottom, atlas rows bottom to top.
        std::vector<uint8_t> rgba(static_cast<size_t>(pw) * ph * 4, 0);
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                uint8_t* px = &rgba[(static_cast<size_t>(ph - 1 - kPadding - row) * pw + col + kPadding) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = coverage[static_cast<size_t>(row) * w + col];
            }
        }
        pic.region = atlas.Add(pw, ph, rgba.data(), false);
        const float inv = 1.0f / bucket;
        pic.box = {(x0 - kPadding) * inv, -(y1 + kPadding) * inv, (x1 + kPadding) * inv, -(y0 - kPadding) * inv};
    }
    return pictures_.emplace(key, pic).first->second;
}

}  // namespace platform
