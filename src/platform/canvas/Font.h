#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas/UiAtlas.h"

namespace platform {

// A TrueType font (stb_truetype; FreeType's stroker for outlines). Metrics are in em units (multiply by the font
// size); glyph pictures are baked on demand at a few pixel sizes into the UI atlas and scaled to the size asked for,
// so text stays sharp from small labels to titles without a picture per size. An outlined picture carries its
// outline, so an outlined glyph is still drawn as one quad.
class Font {
public:
    // nullptr (reason in `error`) when the file cannot be read or is not a font.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file, std::string& error);
    static std::unique_ptr<Font> FromMemory(std::vector<unsigned char> data, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Vertical metrics in em units: ascent above the baseline (positive), descent below it (negative), line gap.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    // The box every glyph's ink lies in, relative to the pen on the baseline, in em units: left, bottom, right, top.
    // A picture adds at most a pixel of padding and of rounding on each side, and its outline.
    Vec4 inkBox() const { return inkBox_; }

    int GlyphIndex(uint32_t codepoint) const;
    // Horizontal advance in em units.
    float Advance(int glyph) const;
    float Kerning(int left, int right) const;

    struct GlyphPicture {
        AtlasRegion region;  // invalid for glyphs without ink (space)
        // Box of the picture relative to the pen on the baseline, in em units, y up: left, bottom, right, top.
        Vec4 box{0, 0, 0, 0};
    };
    // The glyph's picture for drawing at about `pixelSize` pixels per em. With an outline (its width in em,
    // around the glyph) the picture's red is the glyph's coverage and its alpha that of the glyph with its outline;
    // without one it is white with the glyph's coverage as alpha. An atlas that keeps no pictures gets it placed by
    // its size alone.
    const GlyphPicture& Picture(int glyph, float pixelSize, UiAtlas& atlas, float outlineEm = 0);

    // What Picture makes, in its two halves: the pixels (on any thread, by a Baker of that thread), then their place
    // in the atlas (where the atlas is used). A job names one picture: the glyph, its bucket and its outline's width.
    struct PictureJob {
        int glyph = 0;
        float bucket = 0;
        int radius = 0;  // the outline's width in font units, 0 for none
        uint64_t key = 0;
    };
    PictureJob Job(int glyph, float pixelSize, float outlineEm = 0) const;
    // The job's picture when it is in `atlas` already, else nullptr.
    const GlyphPicture* Placed(const PictureJob& job, const UiAtlas& atlas) const;
    // A picture's pixels and box before they are placed; empty for a glyph without ink. Glyph pictures are grey
    // (red = green = blue). Without `rgba` (a bake without pixels) it is placed by its size alone.
    struct Bitmap {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;  // rows bottom to top, framed in the atlas' clear gutter (UiAtlas::AddFramed)
        Vec4 box{0, 0, 0, 0};
    };
    // Rasterises pictures of one font with a FreeType of its own: FreeType's faces must not be shared between
    // threads, so each thread that bakes has its Baker. What it keeps (outlines, strokes, coverages) goes with it.
    class Baker {
    public:
        explicit Baker(const Font& font);
        ~Baker();
        Baker(const Baker&) = delete;
        Baker& operator=(const Baker&) = delete;
        // `pixels` false: only the picture's size and box, for an atlas that keeps no pictures (UiAtlas::Reserve).
        Bitmap Bake(const PictureJob& job, bool pixels = true);
        // Lets go of the outlines, strokes and coverages kept for the next pictures.
        void Forget();

    private:
        Bitmap Plain(const PictureJob& job, bool outlinedForm, bool pixels) const;
        Bitmap Outlined(const PictureJob& job, bool pixels);
        struct FreeType;
        const Font& font_;
        std::unique_ptr<FreeType> ft_;
    };
    // Puts a job's pixels into the atlas, unless its picture is there already.
    const GlyphPicture& Place(const PictureJob& job, Bitmap bitmap, UiAtlas& atlas);

    // Lets go of what is kept while many pictures are baked together (the glyphs' outlines and strokes, coverages
    // at each size): a scene's warm-up ends with it, so that it takes no memory during play. Pictures baked later
    // make again what they need.
    void ForgetShapes();

    // Pixel sizes at which pictures are baked; a size is drawn from the smallest bucket at least as large.
    static float BucketSize(float pixelSize);
    static std::span<const float> Buckets();
    // An outline of `outlineEm` in pictures of `pixelSize`, in eighths of a picture pixel (at least one), 0 for none:
    // what a label compares to know that its pictures changed. The pictures themselves take the outline's width to
    // a unit of the font, so that all sizes of a glyph are drawn from one stroke of its shape.
    static int OutlineStep(float outlineEm, float pixelSize);

private:
    Font() = default;
    // Forgets the pictures placed in another atlas, or in this one before its last reset.
    void Follow(const UiAtlas& atlas);
    // The width an outline of `outlineEm` is baked at in pictures of `bucket`, in font units: every size of a glyph
    // draws its outline from one stroke of the glyph's shape.
    int OutlineRadius(float outlineEm, float bucket) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    Vec4 inkBox_{0, 0, 0, 0};
    float emScale_ = 0;  // font units to em
    int unitsPerEm_ = 0;
    mutable std::unordered_map<uint32_t, int> glyphIndex_;
    mutable std::unordered_map<int, float> advance_;
    mutable std::unordered_map<uint64_t, float> kerning_;
    std::unordered_map<uint64_t, GlyphPicture> pictures_;
    uint32_t atlasGeneration_ = 0;
    const UiAtlas* atlas_ = nullptr;
    std::unique_ptr<Baker> baker_;  // Picture's own, made on its first picture
};

}  // namespace platform
