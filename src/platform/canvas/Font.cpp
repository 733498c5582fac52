#include "platform/canvas/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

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
};

struct Font::Baker::FreeType {
    // Opened on the first outlined picture.
    bool tried = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    // Outlines in font units, made once and scaled to every picture size: the glyphs', and their strokes by radius.
    std::unordered_map<int, FT_Glyph> shapes;
    std::unordered_map<uint64_t, FT_Glyph> strokes;

    ~FreeType() {
        Forget();
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    bool Open(const std::vector<unsigned char>& data) {
        if (tried) return stroker != nullptr;
        tried = true;
        if (FT_Init_FreeType(&library) != 0) return false;
        if (FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face) != 0) {
            face = nullptr;
            return false;
        }
        if (FT_Stroker_New(library, &stroker) != 0) stroker = nullptr;
        return stroker != nullptr && face->units_per_EM > 0;
    }
    void Forget() {
        for (auto& [g, shape] : shapes)
            if (shape) FT_Done_Glyph(shape);
        for (auto& [k, stroke] : strokes)
            if (stroke) FT_Done_Glyph(stroke);
        shapes.clear();
        strokes.clear();
        fills.clear();
        fillBytes = 0;
    }
    // The glyph's outline in font units (nullptr when it has none).
    FT_Glyph Shape(int glyph) {
        auto [it, fresh] = shapes.try_emplace(glyph, nullptr);
        if (fresh && FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Get_Glyph(face->glyph, &it->second) != 0)
            it->second = nullptr;
        return it->second;
    }
    // A glyph's coverage at one size, in its own pixel box (x, y from the pen, rows bottom to top): outlines of
    // several widths around the same glyph share it.
    struct Coverage {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<uint8_t> gray;
    };
    std::unordered_map<uint64_t, Coverage> fills;
    size_t fillBytes = 0;
    static constexpr size_t kMaxFillBytes = 1 << 20;  // beyond this the kept coverages are let go

    // The band `radius` font units wide on both sides of the glyph's contours (nullptr when it cannot be made).
    FT_Glyph Stroke(int glyph, int radius) {
        const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(glyph)) << 32) | static_cast<uint32_t>(radius);
        auto [it, fresh] = strokes.try_emplace(key, nullptr);
        if (!fresh) return it->second;
        FT_Glyph shape = Shape(glyph), ring = nullptr;
        if (!shape || FT_Glyph_Copy(shape, &ring) != 0) return nullptr;
        // Round joins and caps: the stroke's outer edge is the glyph grown by the radius all round.
        FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        if (FT_Glyph_Stroke(&ring, stroker, 1) != 0) {
            if (ring) FT_Done_Glyph(ring);
            ring = nullptr;
        }
        return it->second = ring;
    }
    // The glyph's coverage at `scale` (16.16, FreeType's for a pixel size), rendered as FreeType renders a glyph into
    // a bitmap: with the box's corner at the origin (pixels below or left of it come out a little different).
    // nullptr when the glyph has no outline or no pixels. `pixels` false: the box alone (gray left empty).
    const Coverage* Fill(int glyph, float bucket, FT_Fixed scale, bool pixels);
    Coverage boxOnly;  // Fill's box when no pixels are asked for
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
    f->unitsPerEm_ = f->emScale_ > 0 ? static_cast<int>(std::lround(1.0f / f->emScale_)) : 0;
    if (!(f->emScale_ > 0) || asc <= desc) {
        error = "font has no usable metrics";
        return nullptr;
    }
    f->ascent_ = asc * f->emScale_;
    f->descent_ = desc * f->emScale_;
    f->lineGap_ = gap * f->emScale_;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    stbtt_GetFontBoundingBox(&f->impl_->info, &bx0, &by0, &bx1, &by1);
    f->inkBox_ = Vec4(static_cast<float>(bx0), static_cast<float>(by0), static_cast<float>(bx1), static_cast<float>(by1)) *
                 f->emScale_;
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

void Font::ForgetShapes() {
    if (baker_) baker_->Forget();
}

int Font::OutlineRadius(float outlineEm, float bucket) const {
    // At least an eighth of a picture pixel, as thin outlines were always baked.
    const float em = std::max(outlineEm, 1.0f / (8.0f * bucket));
    return static_cast<int>(std::clamp(std::round(em * static_cast<float>(unitsPerEm_)), 1.0f, 65535.0f));
}

Font::PictureJob Font::Job(int glyph, float pixelSize, float outlineEm) const {
    PictureJob job;
    job.glyph = glyph;
    job.bucket = BucketSize(pixelSize);
    job.radius = OutlineStep(outlineEm, pixelSize) > 0 ? OutlineRadius(outlineEm, job.bucket) : 0;
    job.key = (static_cast<uint64_t>(static_cast<uint32_t>(glyph)) << 32) | (static_cast<uint64_t>(job.bucket) << 16) |
              static_cast<uint64_t>(job.radius);
    return job;
}

void Font::Follow(const UiAtlas& atlas) {
    if (atlas_ != &atlas || atlasGeneration_ != atlas.generation()) {
        pictures_.clear();
        atlas_ = &atlas;
        atlasGeneration_ = atlas.generation();
    }
}

const Font::GlyphPicture* Font::Placed(const PictureJob& job, const UiAtlas& atlas) const {
    if (atlas_ != &atlas || atlasGeneration_ != atlas.generation()) return nullptr;
    auto it = pictures_.find(job.key);
    return it == pictures_.end() ? nullptr : &it->second;
}

const Font::GlyphPicture& Font::Place(const PictureJob& job, Bitmap bitmap, UiAtlas& atlas) {
    Follow(atlas);
    auto [it, fresh] = pictures_.try_emplace(job.key);
    if (fresh && bitmap.width > 0 && bitmap.height > 0) {
        it->second.region = bitmap.rgba.empty() ? atlas.Reserve(bitmap.width, bitmap.height, true)
                                                : atlas.AddFramed(bitmap.width, bitmap.height, std::move(bitmap.rgba), true);
        it->second.box = bitmap.box;
    }
    return it->second;
}

const Font::GlyphPicture& Font::Picture(int glyph, float pixelSize, UiAtlas& atlas, float outlineEm) {
    Follow(atlas);
    const PictureJob job = Job(glyph, pixelSize, outlineEm);
    auto it = pictures_.find(job.key);
    if (it != pictures_.end()) return it->second;
    PR_PROFILE_SCOPE("GlyphBake");
    if (!baker_) baker_ = std::make_unique<Baker>(*this);
    return Place(job, baker_->Bake(job, atlas.keepsPictures()), atlas);
}

Font::Baker::Baker(const Font& font) : font_(font), ft_(std::make_unique<FreeType>()) {}
Font::Baker::~Baker() = default;

void Font::Baker::Forget() { ft_->Forget(); }

Font::Bitmap Font::Baker::Bake(const PictureJob& job, bool pixels) {
    return job.radius > 0 ? Outlined(job, pixels) : Plain(job, false, pixels);
}

Font::Bitmap Font::Baker::Plain(const PictureJob& job, bool outlinedForm, bool pixels) const {
    Bitmap out;
    const stbtt_fontinfo& info = font_.impl_->info;
    const float bucket = job.bucket;
    const float scale = bucket * font_.emScale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_IsGlyphEmpty(&info, job.glyph)) stbtt_GetGlyphBitmapBox(&info, job.glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return out;
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    out.width = pw;
    out.height = ph;
    const float inv = 1.0f / bucket;
    out.box = {(x0 - kPadding) * inv, -(y1 + kPadding) * inv, (x1 + kPadding) * inv, -(y0 - kPadding) * inv};
    if (!pixels) return out;
    std::vector<unsigned char> coverage(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&info, coverage.data(), w, h, w, scale, scale, job.glyph);
    // White with coverage as alpha (or coverage in both, for an outlined picture without its outline); stb rows
    // run top to bottom, atlas rows bottom to top.
    constexpr int g = UiAtlas::kGutter;
    const int fw = pw + 2 * g;
    std::vector<uint8_t>& rgba = out.rgba;
    rgba.assign(static_cast<size_t>(fw) * (ph + 2 * g) * 4, 0);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            uint8_t* px = &rgba[(static_cast<size_t>(g + ph - 1 - kPadding - row) * fw + g + col + kPadding) * 4];
            const uint8_t c = coverage[static_cast<size_t>(row) * w + col];
            px[0] = px[1] = px[2] = outlinedForm ? c : 255;
            px[3] = c;
        }
    }
    return out;
}
namespace {
// Rasterises a scaled outline into one coverage plane of a picture (rows bottom to top), through FreeType's spans.
struct SpanTarget {
    uint8_t* plane = nullptr;
    int stride = 0;  // pixels per row
};

void WriteSpans(int y, int count, const FT_Span* spans, void* user) {
    const auto& t = *static_cast<const SpanTarget*>(user);
    uint8_t* row = t.plane + static_cast<size_t>(y) * t.stride;
    for (int i = 0; i < count; ++i) {
        uint8_t* px = row + spans[i].x;
        const uint8_t c = spans[i].coverage;
        if (spans[i].len > 16) std::memset(px, c, spans[i].len);
        else
            for (int n = 0; n < spans[i].len; ++n) px[n] = c;  // most spans are an edge's pixel or two
    }
}

// RGBA pixels from a glyph's coverage (red, green, blue) and its grown shape's (alpha, never below the glyph's).
void Interleave(const uint8_t* __restrict glyph, const uint8_t* __restrict grown, uint8_t* __restrict rgba, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t g = glyph[i];
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = g;
        rgba[i * 4 + 3] = std::max(g, grown[i]);
    }
}

// `source` scaled by `scale` (16.16) into `out`, which it allocates.
bool Scaled(FT_Library library, FT_Glyph source, FT_Fixed scale, FT_Outline& out) {
    const FT_Outline& from = reinterpret_cast<FT_OutlineGlyph>(source)->outline;
    if (FT_Outline_New(library, static_cast<FT_UInt>(from.n_points), from.n_contours, &out) != 0) return false;
    FT_Outline_Copy(&from, &out);
    const FT_Matrix m{scale, 0, 0, scale};
    FT_Outline_Transform(&out, &m);
    return true;
}

bool Render(FT_Library library, FT_Outline& outline, SpanTarget& target, const FT_BBox& clip) {
    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = &WriteSpans;
    params.user = &target;
    params.clip_box = clip;
    return FT_Outline_Render(library, &outline, &params) == 0;
}
}  // namespace

const Font::Baker::FreeType::Coverage* Font::Baker::FreeType::Fill(int glyph, float bucket, FT_Fixed scale,
                                                                   bool pixels) {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(glyph)) << 32) | static_cast<uint32_t>(bucket);
    if (auto it = fills.find(key); it != fills.end()) return &it->second;
    FT_Glyph source = Shape(glyph);
    FT_Outline outline{};
    if (!source || !Scaled(library, source, scale, outline)) return nullptr;
    Coverage c;
    if (outline.n_points > 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&outline, &box);
        c.x = static_cast<int>(std::floor(box.xMin / 64.0));
        c.y = static_cast<int>(std::floor(box.yMin / 64.0));
        c.width = static_cast<int>(std::ceil(box.xMax / 64.0)) - c.x;
        c.height = static_cast<int>(std::ceil(box.yMax / 64.0)) - c.y;
    }
    bool ok = c.width > 0 && c.height > 0;
    if (!pixels) {
        FT_Outline_Done(library, &outline);
        boxOnly = std::move(c);
        return ok ? &boxOnly : nullptr;
    }
    if (ok) {
        FT_Outline_Translate(&outline, -static_cast<FT_Pos>(c.x) * 64, -static_cast<FT_Pos>(c.y) * 64);
        c.gray.assign(static_cast<size_t>(c.width) * c.height, 0);
        SpanTarget target{c.gray.data(), c.width};
        ok = Render(library, outline, target, FT_BBox{0, 0, c.width, c.height});
    }
    FT_Outline_Done(library, &outline);
    if (!ok) return nullptr;
    if (fillBytes + c.gray.size() > kMaxFillBytes) {
        fills.clear();
        fillBytes = 0;
    }
    fillBytes += c.gray.size();
    return &fills.emplace(key, std::move(c)).first->second;
}

Font::Bitmap Font::Baker::Outlined(const PictureJob& job, bool pixels) {
    Bitmap out;
    const int glyph = job.glyph, radius = job.radius;
    const float bucket = job.bucket;
    if (stbtt_IsGlyphEmpty(&font_.impl_->info, glyph)) return out;
    FreeType& im = *ft_;
    FT_Glyph shape = nullptr, ring = nullptr;
    if (im.Open(font_.impl_->data)) {
        shape = im.Shape(glyph);
        ring = shape ? im.Stroke(glyph, radius) : nullptr;
    }
    if (!ring) {
        // No outline to be had: the plain glyph, in the outlined pictures' form.
        return Plain(job, true, pixels);
    }
    // The outlines in font units, scaled as FreeType scales a glyph loaded at this pixel size.
    const FT_Fixed scale = FT_DivFix(static_cast<FT_Long>(bucket) * 64, im.face->units_per_EM);
    const FreeType::Coverage* inside = im.Fill(glyph, bucket, scale, pixels);
    FT_Outline grown{};
    if (inside && Scaled(im.library, ring, scale, grown)) {
        // The pixels the glyph and its band cover (the band reaches beyond the glyph all round).
        FT_BBox b;
        FT_Outline_Get_CBox(&grown, &b);
        const int x0 = std::min(inside->x, static_cast<int>(std::floor(b.xMin / 64.0)));
        const int bottom = std::min(inside->y, static_cast<int>(std::floor(b.yMin / 64.0)));
        const int x1 = std::max(inside->x + inside->width, static_cast<int>(std::ceil(b.xMax / 64.0)));
        const int top = std::max(inside->y + inside->height, static_cast<int>(std::ceil(b.yMax / 64.0)));
        const int w = x1 - x0, h = top - bottom;
        const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
        const float inv = 1.0f / bucket;
        const Vec4 box{(x0 - kPadding) * inv, (bottom - kPadding) * inv, (x1 + kPadding) * inv, (top + kPadding) * inv};
        const size_t count = static_cast<size_t>(pw) * ph;
        std::vector<uint8_t> band;
        SpanTarget target{nullptr, pw};
        if (pixels) {
            // Rendered with the picture's corner at the origin (see FreeType::Fill).
            FT_Outline_Translate(&grown, -static_cast<FT_Pos>(x0 - kPadding) * 64, -static_cast<FT_Pos>(bottom - kPadding) * 64);
            band.assign(count, 0);
            target.plane = band.data();
        }
        if (!pixels) {
            out.width = pw;
            out.height = ph;
            out.box = box;
        } else if (Render(im.library, grown, target, FT_BBox{kPadding, kPadding, kPadding + w, kPadding + h})) {
            // The glyph in red, green and blue, the glyph with its outline in alpha.
            std::vector<uint8_t> glyphPlane(count, 0);
            const int ox = inside->x - x0 + kPadding, oy = inside->y - bottom + kPadding;
            for (int row = 0; row < inside->height; ++row)
                std::memcpy(&glyphPlane[static_cast<size_t>(oy + row) * pw + ox],
                            &inside->gray[static_cast<size_t>(row) * inside->width], static_cast<size_t>(inside->width));
            constexpr int g = UiAtlas::kGutter;
            const int fw = pw + 2 * g;
            out.rgba.assign(static_cast<size_t>(fw) * (ph + 2 * g) * 4, 0);
            for (int row = 0; row < ph; ++row)
                Interleave(&glyphPlane[static_cast<size_t>(row) * pw], &band[static_cast<size_t>(row) * pw],
                           &out.rgba[(static_cast<size_t>(row + g) * fw + g) * 4], static_cast<size_t>(pw));
            out.width = pw;
            out.height = ph;
            out.box = box;
        }
    }
    if (grown.points) FT_Outline_Done(im.library, &grown);
    return out;
}

}  // namespace platform
