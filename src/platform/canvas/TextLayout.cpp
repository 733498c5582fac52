#include "platform/canvas/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Font.h"

namespace platform {

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

namespace {
struct Line {
    size_t begin = 0, end = 0;  // [begin, end) of the codepoints, trailing spaces excluded from `width`
    float width = 0;
};

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }
}  // namespace

TextLayoutResult TextLayout::LayoutAt(const Font& font, const std::vector<uint32_t>& cps, const TextLayoutSettings& s,
                                      float size) {
    TextLayoutResult r;
    r.fontSize = size;
    const bool wrap = s.wrap && s.boxSize.x > 0;
    const float maxWidth = s.boxSize.x;

    std::vector<int> glyphs(cps.size());
    std::vector<float> advance(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) {
        glyphs[i] = cps[i] == '\n' ? 0 : font.GlyphIndex(cps[i] == '\t' ? ' ' : cps[i]);
        advance[i] = cps[i] == '\n' ? 0 : font.Advance(glyphs[i]) * size;
    }
    auto kern = [&](size_t i) {  // kerning between i-1 and i
        if (i == 0 || cps[i - 1] == '\n' || cps[i] == '\n') return 0.0f;
        return font.Kerning(glyphs[i - 1], glyphs[i]) * size;
    };

    // Greedy line breaking: a line ends at '\n', or before the word that would cross the width; a word wider than
    // a whole line is cut between letters.
    std::vector<Line> lines;
    Line cur;
    float pen = 0, inkWidth = 0;
    size_t lastBreak = SIZE_MAX;  // index of the first letter after the last space on this line
    float widthAtBreak = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t c = cps[i];
        if (c == '\n') {
            cur.end = i;
            cur.width = inkWidth;
            lines.push_back(cur);
            cur = Line{i + 1, i + 1, 0};
            pen = inkWidth = 0;
            lastBreak = SIZE_MAX;
            continue;
        }
        const float k = i > cur.begin ? kern(i) : 0.0f;
        const float next = pen + k + advance[i];
        if (wrap && !IsSpace(c) && next > maxWidth + 1e-3f && i > cur.begin) {
            size_t breakAt = lastBreak != SIZE_MAX && lastBreak > cur.begin ? lastBreak : i;
            // Ink width of the line up to the break, trailing spaces excluded.
            cur.end = breakAt;
            cur.width = breakAt == lastBreak ? widthAtBreak : inkWidth;
            lines.push_back(cur);
            cur = Line{breakAt, breakAt, 0};
            pen = inkWidth = 0;
            lastBreak = SIZE_MAX;
            for (size_t j = breakAt; j < i; ++j) {  // re-measure the carried-over part of the word
                pen += (j > cur.begin ? kern(j) : 0.0f) + advance[j];
                inkWidth = pen;
            }
            --i;  // place this letter again on the new line
            continue;
        }
        if (IsSpace(c)) {
            widthAtBreak = inkWidth;  // ink ends before this run of spaces
            lastBreak = i + 1;
            pen = next;
        } else {
            pen = next;
            inkWidth = pen;
        }
    }
    cur.end = cps.size();
    cur.width = inkWidth;
    lines.push_back(cur);

    const float lineHeight = font.lineHeight() * size * s.lineSpacing;
    const float blockHeight = (font.ascent() - font.descent()) * size + lineHeight * static_cast<float>(lines.size() - 1);
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    r.size = {widest, blockHeight};
    r.lineCount = static_cast<int>(lines.size());
    r.fits = (s.boxSize.x <= 0 || widest <= s.boxSize.x + 1e-3f) && (s.boxSize.y <= 0 || blockHeight <= s.boxSize.y + 1e-3f);

    const int a = static_cast<int>(s.alignment);
    const int col = a % 3, row = a / 3;  // 0 left/upper, 1 center/middle, 2 right/lower
    const float boxW = std::max(0.0f, s.boxSize.x), boxH = std::max(0.0f, s.boxSize.y);
    float top = row == 0 ? boxH : row == 1 ? (boxH + blockHeight) * 0.5f : blockHeight;
    float baseline = top - font.ascent() * size;
    r.glyphs.reserve(cps.size());
    for (const Line& l : lines) {
        float x = col == 0 ? 0.0f : col == 1 ? (boxW - l.width) * 0.5f : boxW - l.width;
        for (size_t i = l.begin; i < l.end; ++i) {
            if (cps[i] == '\n') continue;
            if (i > l.begin) x += kern(i);
            if (!IsSpace(cps[i])) r.glyphs.push_back({glyphs[i], {x, baseline}});
            x += advance[i];
        }
        baseline -= lineHeight;
    }
    return r;
}

TextLayoutResult TextLayout::Layout(const Font& font, const std::vector<uint32_t>& cps, const TextLayoutSettings& s) {
    if (!s.autoSize) return LayoutAt(font, cps, s, std::max(0.0f, s.fontSize));
    const float lo0 = std::max(0.0f, std::min(s.minSize, s.maxSize)), hi0 = std::max(s.minSize, s.maxSize);
    TextLayoutResult best = LayoutAt(font, cps, s, hi0);
    if (best.fits) return best;
    TextLayoutResult low = LayoutAt(font, cps, s, lo0);
    if (!low.fits) return low;  // overflows even at the smallest size
    if (!(s.wrap && s.boxSize.x > 0) && low.fontSize > 0) {
        // Without wrapping the block grows in proportion to the size: solve for the largest size directly.
        float k = 1e30f;
        if (s.boxSize.x > 0 && low.size.x > 0) k = std::min(k, s.boxSize.x / low.size.x);
        if (s.boxSize.y > 0 && low.size.y > 0) k = std::min(k, s.boxSize.y / low.size.y);
        const float size = std::clamp(lo0 * k * 0.9999f, lo0, hi0);
        TextLayoutResult direct = LayoutAt(font, cps, s, size);
        if (direct.fits) return direct;
    }
    // Largest fitting size to within a hundredth of a unit.
    float lo = lo0, hi = hi0;
    best = low;
    while (hi - lo > 0.01f) {
        float mid = (lo + hi) * 0.5f;
        TextLayoutResult m = LayoutAt(font, cps, s, mid);
        if (m.fits) {
            lo = mid;
            best = std::move(m);
        } else {
            hi = mid;
        }
    }
    return best;
}

}  // namespace platform
