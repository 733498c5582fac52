#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/Texture2D.h"

namespace platform::ProceduralTextures {

// RGBA pixels, rows bottom to top. Stripes: `count` bands of color1/color2 across u (or v when vertical), with
// soft edges so a scrolling band stays smooth; Gradient: color1 to color2 across u (across v when vertical); Checker: count x count cells; SoftDisc: white with a round soft alpha;
// Ring: white ring alpha (for arc-fill sprites); Solid: color1.
std::vector<uint8_t> Make(TextureGenerator generator, int width, int height, Color color1, Color color2, int count,
                          bool vertical);

}  // namespace platform::ProceduralTextures
