#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/canvas/TextAlignment.h"
#include "platform/core/Math.h"

namespace platform {

class Font;

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

struct TextLayoutSettings {
    float fontSize = 36;
    // Shrinks (or grows) the size within [minSize, maxSize] to the largest that fits the box.
    bool autoSize = false;
    float minSize = 18, maxSize = 72;
    // Breaks lines at spaces (and inside words longer than a line) to keep within the box width.
    bool wrap = true;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    // Box in local units, origin at its bottom-left corner. A non-positive width means no wrapping and no fitting
    // by width; a non-positive height no fitting by height.
    Vec2 boxSize{0, 0};
};

struct PlacedGlyph {
    int glyph = 0;
    Vec2 pen;  // pen position on the baseline, box coordinates
};

struct TextLayoutResult {
    float fontSize = 0;  // the size used (after auto-size)
    std::vector<PlacedGlyph> glyphs;
    Vec2 size{0, 0};     // width of the widest line, height of the block of lines
    int lineCount = 0;
    bool fits = true;    // within the box (meaningful for auto-size and wrapping)
};

// Lays out text in a box: line breaking, alignment, auto-size.
class TextLayout {
public:
    static TextLayoutResult Layout(const Font& font, const std::vector<uint32_t>& codepoints, const TextLayoutSettings& s);

private:
    static TextLayoutResult LayoutAt(const Font& font, const std::vector<uint32_t>& cps, const TextLayoutSettings& s,
                                     float size);
};

}  // namespace platform
