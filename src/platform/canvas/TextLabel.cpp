/*
 * Turns a string into glyph quads for the canvas in two cached stages. LayoutWith decodes the text
 * and places glyphs in the label's rectangle, and Populate turns those placements into textured
 * vertices from the atlas. A change counter lets the layout stage skip its comparisons, and a
 * serial tells Populate when the placements have moved. Preferred sizes use a separate cache, so
 * measuring leaves the drawn layout alone. Drawing and bounds read the rectangle as last synced,
 * while Layout asks for the placed one.
 */
#include "platform/canvas/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Font.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/PictureBake.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/UiAtlas.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace platform {

PR_REGISTER_COMPONENT(TextLabel);

TextLabel::TextLabel() { raycastTarget_ = false; }

void TextLabel::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f("text", text_);
    f("fontSize", fontSize_);
    f("alignment", alignment_);
    f("autoSize", autoSize_);
    f("fontSizeMin", fontSizeMin_);
    f("fontSizeMax", fontSizeMax_);
    f("wrapping", wrapping_);
    f("bold", bold_);
    f("lineSpacing", lineSpacing_);
    f("outlineWidth", outlineWidth_);
    f("outlineColor", outlineColor_);
    f("shadow", shadow_);
    f("shadowColor", shadowColor_);
    f("shadowOffset", shadowOffset_);
    // Visiting goes round the setters, so the change counter has to move here; otherwise
    // LayoutWith's shortcut could hand back a layout of the old values.
    Changed();
}

FontLibrary* TextLabel::Fonts() {
    auto* cs = world().GetSystem<CanvasSystem>();
    return cs ? &cs->fonts() : nullptr;
}

Font* TextLabel::ResolveFont() {
    FontLibrary* lib = Fonts();
    return lib ? lib->Get(bold_) : nullptr;
}

// Gathers only what moves glyphs. Colours, outline and shadow are left out, so changing them keeps
// the layout.
TextLayoutSettings TextLabel::Settings(Vec2 box) const {
    TextLayoutSettings s;
    s.fontSize = fontSize_;
    s.autoSize = autoSize_;
    s.minSize = fontSizeMin_;
    s.maxSize = fontSizeMax_;
    s.wrap = wrapping_;
    s.alignment = alignment_;
    s.lineSpacing = lineSpacing_;
    s.boxSize = box;
    return s;
}

bool TextLabel::Matches(const Cache& c, Font* font, const TextLayoutSettings& s) const {
    const TextLayoutSettings& o = c.settings;
    // Boldness has no test of its own, since it acts only through the font chosen.
    return c.valid && c.font == font && c.text == text_ && o.fontSize == s.fontSize && o.autoSize == s.autoSize &&
           o.minSize == s.minSize && o.maxSize == s.maxSize && o.wrap == s.wrap && o.alignment == s.alignment &&
           o.lineSpacing == s.lineSpacing && o.boxSize == s.boxSize;
}

const TextLayoutResult& TextLabel::LayoutIn(Vec2 box, bool forPreferred) { return LayoutWith(ResolveFont(), box, forPreferred); }

// Returns a reference into one of the two caches, which the next layout in that cache overwrites.
// Without a font the result is empty, with size and line count 0, and the cache stays as it was.
const TextLayoutResult& TextLabel::LayoutWith(Font* font, Vec2 box, bool forPreferred) {
    static const TextLayoutResult kEmpty;
    Cache& c = forPreferred ? preferred_ : cache_;
    if (!font) return kEmpty;
    // Nothing set since it was laid out, in a box of the same size: the same layout.
    if (c.valid && c.font == font && c.changes == changes() &&
        (forPreferred || (c.settings.boxSize.x == box.x && c.settings.boxSize.y == box.y)))
        return c.result;
    TextLayoutSettings s = Settings(box);
    // Preferred size means the natural size at fontSize, so both settings that depend on the box
    // are turned off.
    if (forPreferred) {
        s.autoSize = false;
        s.wrap = false;
    }
    // The counter also moves for changes that do not affect layout, such as a new shadow colour.
    // Comparing the actual inputs then keeps the result, and only the counter is brought up to
    // date below.
    if (!Matches(c, font, s)) {
        // Decoding depends on the text alone, so a new size or box reuses the codepoints.
        if (c.text != text_ || !c.valid) c.codepoints = DecodeUtf8(text_);
        c.text = text_;
        c.font = font;
        c.settings = s;
        c.result = TextLayout::Layout(*font, c.codepoints, s);
        c.valid = true;
        // Populate compares this serial; measuring the preferred size must not move it, or the
        // quads would be rebuilt for nothing.
        if (!forPreferred) ++layoutSerial_;
    }
    c.changes = changes();
    return c.result;
}

const TextLayoutResult& TextLabel::Layout() { return LayoutIn(rectTransform().rect().size, false); }

float TextLabel::preferredWidth() { return LayoutIn({0, 0}, true).size.x; }
float TextLabel::preferredHeight() { return LayoutIn({0, 0}, true).size.y; }
float TextLabel::renderedFontSize() { return Layout().fontSize; }
Vec2 TextLabel::renderedSize() { return Layout().size; }
int TextLabel::lineCount() { return Layout().lineCount; }

namespace {
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

float TextLabel::DrawnFontSize() {
    if (!autoSize_) return fontSize_;
    // The rectangle as it stands: placing it (rect()) would move transforms the scene has not placed yet.
    return LayoutWith(ResolveFont(), rectTransform().syncedRect().size, false).fontSize;
}

// Testing single bytes is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or
// above and cannot look like a digit.
bool TextLabel::ShowsNumber() const {
    return text_.empty() || std::any_of(text_.begin(), text_.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int TextLabel::WarmGlyphs(PictureBake& bake, FontLibrary& fonts, std::span<const float> pixelSizes) {
    Font* font = fonts.Get(bold_);
    if (!font) return 0;
    const float size = DrawnFontSize();
    if (!(size > 0)) return 0;
    std::vector<uint32_t> characters = DecodeUtf8(text_);
    if (ShowsNumber())
        for (char c : kNumberCharacters) characters.push_back(static_cast<unsigned char>(c));
    std::sort(characters.begin(), characters.end());
    // Each character is asked for once per size. The text "7" merges with the 20 number characters
    // into 20, so sizes 0.5, 24 and 48 give 40 requests, the first size being skipped.
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    // As Populate picks the outline: its width in em of the size drawn.
    const float outlineEm = outlineWidth_ > 0 && outlineColor_.a > 0 ? outlineWidth_ / size : 0.0f;
    int count = 0;
    for (float pixelSize : pixelSizes) {
        if (!(pixelSize >= 1.0f)) continue;
        for (uint32_t c : characters) {
            if (c == '\n') continue;
            bake.AddGlyph(*font, font->GlyphIndex(c), pixelSize, outlineEm);
            ++count;
        }
    }
    return count;
}

bool TextLabel::LocalBounds(Vec4& box) {
    if (text_.empty()) return false;
    Font* font = ResolveFont();
    if (!font) return false;
    const UiRect r = rectTransform().syncedRect();
    const TextLayoutResult& lay = LayoutWith(font, r.size, false);
    const float size = lay.fontSize;
    // Text made only of spaces ends here, because layout places no glyphs for them.
    if (!(size > 0) || lay.glyphs.empty()) return false;
    const Vec4 ink = font->inkBox() * size;
    // Collects the extent of the pens first, then widens it by the font's ink box, which saves a
    // lookup per glyph.
    Vec2 lo = lay.glyphs[0].pen, hi = lo;
    for (const PlacedGlyph& g : lay.glyphs) {
        lo = glm::min(lo, g.pen);
        hi = glm::max(hi, g.pen);
    }
    // A picture adds up to a pixel of padding and one of rounding on each side at 10 pixels per em or more (the
    // smallest picture), and its outline's width, baked to an eighth of a pixel.
    const float grow = 0.5f * size + std::max(outlineWidth_, 0.0f);
    lo += r.min + Vec2(ink.x, ink.y) - grow;
    hi += r.min + Vec2(ink.z, ink.w) + grow;
    if (shadow_) {
        const Vec2 o = shadowOffset_;
        // Grows only towards the shadow: an offset of (2, -2) lowers the bottom by 2 and moves the
        // right edge out by 2, leaving left and top.
        lo = glm::min(lo, lo + o);
        hi = glm::max(hi, hi + o);
    }
    box = {lo.x, lo.y, hi.x, hi.y};
    return true;
}

void TextLabel::Populate(UiMeshWriter& out, const UiPopulateContext& ctx) {
    if (text_.empty() || !ctx.atlas) return;
    Font* font = nullptr;
    if (ctx.fonts && ctx.fontsGiven) {
        // One slot per face, filled by the first label that needs it and read by later ones given
        // the same array.
        Font*& given = ctx.fontsGiven[bold_ ? 1 : 0];
        if (!given) given = ctx.fonts->Get(bold_);
        font = given;
    } else {
        font = ctx.fonts ? ctx.fonts->Get(bold_) : ResolveFont();
    }
    if (!font) return;
    const UiRect r = rectTransform().syncedRect();
    const TextLayoutResult& lay = LayoutWith(font, r.size, false);
    const float size = lay.fontSize;
    if (size <= 0 || lay.glyphs.empty()) return;
    const float drawnSize = size * std::max(ctx.pixelsPerUnit, 0.0f);
    if (drawnSize < 1.0f) return;  // too small to read
    // The limit lowers only the resolution of the pictures; the quads are still sized from the
    // layout.
    const float pixelSize = ctx.pictureSizeLimit > 0 ? std::min(drawnSize, ctx.pictureSizeLimit) : drawnSize;

    const Color main = drawColor();
    // Outline and shadow fade along with the text.
    const float alphaScale = main.a;
    const Color outline{outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a * alphaScale};
    const Color shadow = shadow_ ? Color{shadowColor_.r, shadowColor_.g, shadowColor_.b, shadowColor_.a * alphaScale}
                                 : Color{0, 0, 0, 0};
    // The outline is baked into the pictures: its width in em of the size drawn.
    const float outlineEm = outlineWidth_ > 0 && outline.a > 0 ? outlineWidth_ / size : 0.0f;
    std::unique_ptr<Quads> fresh;  // nothing kept: made for this call alone
    if (!ctx.reuse) fresh = std::make_unique<Quads>();
    Quads& q = fresh ? *fresh : quads_;
    // The picture size moves a little from frame to frame (a label riding towards the camera): the bucket and the
    // outline's step are looked up again only when it leaves the last one's span.
    float bucket = q.bucket;
    int step = q.outlineStep;
    // With neighbouring buckets of, say, 16 and 24, sizes above 16 up to 24 skip the lookup. A
    // lookup alone rebuilds nothing; the test below compares its results.
    if (!q.valid || !(pixelSize > q.below && pixelSize <= q.bucket) || !(q.outlineEm == outlineEm)) {
        bucket = Font::BucketSize(pixelSize);
        step = Font::OutlineStep(outlineEm, pixelSize);
    }
    // Whatever ends up in the vertices or pages must be compared here, or stale quads would be
    // drawn. The size is covered by the layout serial, and a shadow turned off by its transparent
    // colour.
    if (!ctx.reuse || !q.valid || q.layoutSerial != layoutSerial_ || q.font != font || q.atlas != ctx.atlas ||
        q.atlasGeneration != ctx.atlas->generation() || q.bucket != bucket || q.outlineStep != step || q.origin != r.min ||
        !SameColor(q.main, main) || !SameColor(q.outline, outline) || !SameColor(q.shadow, shadow) ||
        q.shadowOffset != shadowOffset_) {
        q.vertices.clear();
        q.pages.clear();
        const Color edge = step > 0 ? outline : Color{0, 0, 0, 0};
        auto pass = [&](Vec2 offset, Color color, Color outlineColor) {
            if (color.a <= 0) return;
            for (const PlacedGlyph& g : lay.glyphs) {
                const Font::GlyphPicture& pic = font->Picture(g.glyph, pixelSize, *ctx.atlas, outlineEm);
                // Skips vertices and page together, keeping four vertices to each page entry.
                if (!pic.region.valid()) continue;
                const Vec2 o = r.min + g.pen + offset;
                // The picture's box is in em, so it scales by the layout size, not the pixel size:
                // 0.5 em at size 36 spans 18 units.
                const Vec2 min = o + Vec2(pic.box.x, pic.box.y) * size, max = o + Vec2(pic.box.z, pic.box.w) * size;
                const Vec4 uv = pic.region.uv;
                q.vertices.push_back({min, {uv.x, uv.y}, color, outlineColor});
                q.vertices.push_back({{min.x, max.y}, {uv.x, uv.w}, color, outlineColor});
                q.vertices.push_back({max, {uv.z, uv.w}, color, outlineColor});
                q.vertices.push_back({{max.x, min.y}, {uv.z, uv.y}, color, outlineColor});
                q.pages.push_back(pic.region.page);
            }
        };
        // The shadow falls from the whole outlined glyph.
        if (shadow_) pass(shadowOffset_, shadow, step > 0 ? shadow : Color{0, 0, 0, 0});
        // Written after the shadow so that the text lies over it.
        pass({0, 0}, main, edge);
        q.valid = ctx.reuse;
        q.layoutSerial = layoutSerial_;
        q.font = font;
        q.atlas = ctx.atlas;
        q.atlasGeneration = ctx.atlas->generation();
        q.bucket = bucket;
        q.outlineStep = step;
        q.outlineEm = outlineEm;
        // Stays at minus infinity for the smallest bucket. The loop keeps the last smaller bucket
        // it meets, which relies on Buckets() being in ascending order.
        q.below = -std::numeric_limits<float>::infinity();
        for (float b : Font::Buckets())
            if (b < bucket) q.below = b;
        q.origin = r.min;
        q.main = main;
        q.outline = outline;
        q.shadow = shadow;
        q.shadowOffset = shadowOffset_;
    }
    out.Quads(q.vertices.data(), q.pages.data(), q.pages.size());
}

}  // namespace platform
