/*
 * Fills a CPU pixel buffer with a generated pattern, four bytes per texel. Each texel is worked
 * out on its own from its centre's position in 0..1, the generator picks the mix of the two
 * colours or the alpha, and the result is rounded to bytes. Nothing is kept between calls, so
 * equal arguments give equal pixels.
 */
#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace platform::ProceduralTextures {

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// Eases from 0 at e0 to 1 at e1 with flat ends; e0 and e1 must differ, since their distance is a
// divisor.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
}  // namespace

std::vector<uint8_t> Make(TextureGenerator g, int w, int h, Color c1, Color c2, int count, bool vertical) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    count = std::max(1, count);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampling at texel centres keeps u and v off 0 and 1: at width 4, u runs 0.125,
            // 0.375, 0.625, 0.875.
            float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            Color c = c1;
            switch (g) {
                case TextureGenerator::None:
                case TextureGenerator::Solid: break;
                case TextureGenerator::Stripes: {
                    float s = (vertical ? v : u) * count;
                    float f = s - std::floor(s);
                    // Band of color2 in the middle half of every period, edges a pixel or two soft.
                    float soft = std::min(0.08f, 1.5f * count / float(vertical ? h : w));
                    // The product of a rising and a falling edge is 1 only between them. With
                    // count 4 across 64 texels, soft is min(0.08, 0.094) = 0.08, so the first edge
                    // runs from 0.17 to 0.33 of a period.
                    float t = Smooth(0.25f - soft, 0.25f + soft, f) * (1 - Smooth(0.75f - soft, 0.75f + soft, f));
                    c = Color::Lerp(c1, c2, t);
                    break;
                }
                case TextureGenerator::Gradient: c = Color::Lerp(c1, c2, vertical ? v : u); break;
                case TextureGenerator::Checker: {
                    int cx = static_cast<int>(u * count), cy = static_cast<int>(v * count);
                    c = ((cx + cy) & 1) ? c2 : c1;
                    break;
                }
                case TextureGenerator::SoftDisc: {
                    float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
                    c = c1;
                    c.a *= 1 - Smooth(0.35f, 1.0f, r);
                    break;
                }
                case TextureGenerator::Ring: {
                    float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
                    float edge = 2.0f / std::min(w, h);
                    c = c1;
                    // r reaches 1 at the middle of each side, so ending the fade at 0.98 leaves
                    // the border transparent.
                    c.a *= Smooth(0.72f - edge, 0.72f + edge, r) * (1 - Smooth(0.98f - edge, 0.98f, r));
                    break;
                }
            }
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = Byte(c.a);
        }
    return px;
}

}  // namespace platform::ProceduralTextures
