#include "platform/canvas/TextLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Font.h"
#include "platform/canvas/FontLibrary.h"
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
}

FontLibrary* TextLabel::Fonts() {
    auto* cs = world().GetSystem<CanvasSystem>();
    return cs ? &cs->fonts() : nullptr;
}

Font* TextLabel::ResolveFont() {
    FontLibrary* lib = Fonts();
    return lib ? lib->Get(bold_) : nullptr;
}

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
    return c.valid && c.font == font && c.text == text_ && o.fontSize == s.fontSize && o.autoSize == s.autoSize &&
           o.minSize == s.minSize && o.maxSize == s.maxSize && o.wrap == s.wrap && o.alignment == s.alignment &&
           o.lineSpacing == s.lineSpacing && o.boxSize == s.boxSize;
}

const TextLayoutResult& TextLabel::LayoutIn(Vec2 box, bool forPreferred) { return LayoutWith(ResolveFont(), box, forPreferred); }

const TextLayoutResult& TextLabel::LayoutWith(Font* font, Vec2 box, bool forPreferred) {
    static const TextLayoutResult kEmpty;
    Cache& c = forPreferred ? preferred_ : cache_;
    if (!font) return kEmpty;
    TextLayoutSettings s = Settings(box);
    if (forPreferred) {
        s.autoSize = false;
        s.wrap = false;
    }
    if (!Matches(c, font, s)) {
        if (c.text != text_ || !c.valid) c.codepoints = DecodeUtf8(text_);
        c.text = text_;
        c.font = font;
        c.settings = s;
        c.result = TextLayout::Layout(*font, c.codepoints, s);
        c.valid = true;
    }
    return c.result;
}

const TextLayoutResult& TextLabel::Layout() { return LayoutIn(rectTransform().rect().size, false); }

float TextLabel::preferredWidth() { return LayoutIn({0, 0}, true).size.x; }
float TextLabel::preferredHeight() { return LayoutIn({0, 0}, true).size.y; }
float TextLabel::renderedFontSize() { return Layout().fontSize; }
Vec2 TextLabel::renderedSize() { return Layout().size; }
int TextLabel::lineCount() { return Layout().lineCount; }

void TextLabel::Populate(UiMeshWriter& out, const UiPopulateContext& ctx) {
    if (text_.empty() || !ctx.atlas) return;
    Font* font = ctx.fonts ? ctx.fonts->Get(bold_) : ResolveFont();
    if (!font) return;
    const UiRect r = rectTransform().syncedRect();
    const TextLayoutResult& lay = LayoutWith(font, r.size, false);
    const float size = lay.fontSize;
    if (size <= 0 || lay.glyphs.empty()) return;
    const float pixelSize = size * std::max(ctx.pixelsPerUnit, 0.0f);
    if (pixelSize < 1.0f) return;  // too small to read

    // Pictures first: adding one to the atlas may start a page, so look them all up before writing.
    struct Quad {
        int page;
        Vec2 min, max;
        Vec4 uv;
    };
    std::vector<Quad> quads;
    quads.reserve(lay.glyphs.size());
    for (const PlacedGlyph& g : lay.glyphs) {
        const Font::GlyphPicture& pic = font->Picture(g.glyph, pixelSize, *ctx.atlas);
        if (!pic.region.valid()) continue;
        const Vec2 o = r.min + g.pen;
        quads.push_back({pic.region.page, o + Vec2(pic.box.x, pic.box.y) * size, o + Vec2(pic.box.z, pic.box.w) * size,
                         pic.region.uv});
    }
    auto pass = [&](Vec2 offset, Color color) {
        if (color.a <= 0) return;
        for (const Quad& q : quads) out.Quad(q.page, q.min + offset, q.max + offset, q.uv, color);
    };
    const Color main = drawColor();
    const float alphaScale = main.a;
    if (shadow_) pass(shadowOffset_, {shadowColor_.r, shadowColor_.g, shadowColor_.b, shadowColor_.a * alphaScale});
    if (outlineWidth_ > 0) {
        const Color oc{outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a * alphaScale};
        const float w = outlineWidth_;
        const float d = w * 0.7071f;
        const Vec2 offsets[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (Vec2 o : offsets) pass(o, oc);
    }
    pass({0, 0}, main);
}

}  // namespace platform
