#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/TextLayout.h"

namespace platform {

class Font;
class FontLibrary;
class PictureBake;
class UiAtlas;

// Text in its rectangle: size in canvas units (em), colour, one of nine alignments, optional auto-size between a
// minimum and a maximum size, word wrapping, a bold face, and an outline and a drop shadow for legibility over the
// 3D scene. Does not catch the pointer unless `raycastTarget` is set.
class TextLabel : public Graphic {
    PR_COMPONENT(TextLabel)

public:
    TextLabel();
    void Fields(FieldVisitor& f) override;
    void Populate(UiMeshWriter& out, const UiPopulateContext& ctx) override;
    // Every glyph's ink box around its pen, grown by the outline, the shadow and what pictures add.
    bool LocalBounds(Vec4& box) override;

    const std::string& text() const { return text_; }
    void SetText(std::string t) {
        if (t == text_) return;
        text_ = std::move(t);
        Changed();
    }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float s) {
        fontSize_ = s;
        Changed();
    }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) {
        alignment_ = a;
        Changed();
    }
    bool autoSize() const { return autoSize_; }
    void SetAutoSize(bool a) {
        autoSize_ = a;
        Changed();
    }
    float fontSizeMin() const { return fontSizeMin_; }
    float fontSizeMax() const { return fontSizeMax_; }
    void SetAutoSizeRange(float min, float max) {
        fontSizeMin_ = min;
        fontSizeMax_ = max;
        Changed();
    }
    bool wrapping() const { return wrapping_; }
    void SetWrapping(bool w) {
        wrapping_ = w;
        Changed();
    }
    bool bold() const { return bold_; }
    void SetBold(bool b) {
        bold_ = b;
        Changed();
    }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) {
        lineSpacing_ = s;
        Changed();
    }
    float outlineWidth() const { return outlineWidth_; }
    Color outlineColor() const { return outlineColor_; }
    void SetOutline(float width, Color color) {
        outlineWidth_ = width;
        outlineColor_ = color;
        Changed();
    }
    bool shadow() const { return shadow_; }
    Color shadowColor() const { return shadowColor_; }
    Vec2 shadowOffset() const { return shadowOffset_; }
    void SetShadow(bool on, Color color = {0, 0, 0, 0.5f}, Vec2 offset = {2, -2}) {
        shadow_ = on;
        shadowColor_ = color;
        shadowOffset_ = offset;
        Changed();
    }

    // Width and height the text needs on one line per paragraph at `fontSize` (no wrapping, no auto-size).
    float preferredWidth();
    float preferredHeight();
    // The size the text is drawn at in its rectangle (after auto-size) and the block it fills there.
    float renderedFontSize();
    Vec2 renderedSize();
    int lineCount();

    // Laid out in the current rectangle; cached until the text, settings or rectangle change.
    const TextLayoutResult& Layout();

    // Asks `bake` for the glyph pictures this label draws from at each of `pixelSizes` (pixels per em): its text's
    // characters, and when its text shows numbers (or is still empty) every character a changing number may show.
    // Returns the pictures asked for. Lays nothing out, so that it changes nothing of the scene.
    int WarmGlyphs(PictureBake& bake, FontLibrary& fonts, std::span<const float> pixelSizes);
    // The size the text is drawn at in its rectangle as last placed (laid out now if need be, without placing
    // anything anew).
    float DrawnFontSize();
    // Whether the text shows a number (or is still empty, to be filled in later).
    bool ShowsNumber() const;
    // Characters a label showing numbers may show later: counters, amounts, percentages, multipliers.
    static constexpr std::string_view kNumberCharacters = "0123456789+-.,%xXKMB";

private:
    Font* ResolveFont();
    FontLibrary* Fonts();
    TextLayoutSettings Settings(Vec2 box) const;
    const TextLayoutResult& LayoutIn(Vec2 box, bool forPreferred);
    const TextLayoutResult& LayoutWith(Font* font, Vec2 box, bool forPreferred);

    std::string text_;
    float fontSize_ = 36;
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
    bool autoSize_ = false;
    float fontSizeMin_ = 18, fontSizeMax_ = 72;
    bool wrapping_ = true;
    bool bold_ = false;
    float lineSpacing_ = 1.0f;
    float outlineWidth_ = 0;
    Color outlineColor_{0, 0, 0, 1};
    bool shadow_ = false;
    Color shadowColor_{0, 0, 0, 0.5f};
    Vec2 shadowOffset_{2, -2};

    struct Cache {
        bool valid = false;
        uint32_t changes = 0;  // the graphic's changes() it was laid out at
        Font* font = nullptr;
        std::string text;
        std::vector<uint32_t> codepoints;
        TextLayoutSettings settings;
        TextLayoutResult result;
    };
    bool Matches(const Cache& c, Font* font, const TextLayoutSettings& s) const;
    Cache cache_, preferred_;
    uint64_t layoutSerial_ = 0;  // moves whenever cache_ is laid out again

    // The glyph quads as last written, in local units: rebuilt only when what they show changes.
    struct Quads {
        bool valid = false;
        uint64_t layoutSerial = 0;
        Font* font = nullptr;
        const UiAtlas* atlas = nullptr;
        uint32_t atlasGeneration = 0;
        float bucket = 0;
        int outlineStep = 0;
        // Picture sizes in (below, bucket] draw from `bucket` with `outlineStep` for an outline of `outlineEm`.
        float below = 0;
        float outlineEm = 0;
        Vec2 origin{0, 0};
        Color main, outline, shadow;
        Vec2 shadowOffset{0, 0};
        std::vector<UiVertex> vertices;  // four per quad
        std::vector<int> pages;          // one per quad
    };
    Quads quads_;
};

}  // namespace platform
