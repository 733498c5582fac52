#pragma once
#include <vector>

#include "platform/canvas/PictureBake.h"
#include "platform/canvas/UiAtlas.h"

namespace platform {

class FontLibrary;
class World;

// Makes, when a scene loads, what the canvas would otherwise make on the frame something is first drawn: the sprite
// pictures of every image and the glyph pictures of every label, active or not, at the sizes and outlines it is
// drawn at (world-space labels at every size up to the limit of their pictures, as they come nearer), so that a
// panel's first showing, a counter's new digit or a label coming closer draws from pictures already in the atlas.
class CanvasWarmup {
public:
    struct Made {
        int sprites = 0;
        int glyphs = 0;  // pictures asked for, most of them already there
        std::vector<AtlasRegion> places;  // where every picture asked for is, sprites and glyphs in the order asked
    };
    // `worldMaxGlyphPixels`: the largest glyph pictures world-space labels are drawn from. `threads`: how many make
    // the pictures' pixels at once (the atlas comes out the same with any number).
    static Made Run(World& world, UiAtlas& atlas, FontLibrary& fonts, float worldMaxGlyphPixels, int threads,
                    PictureBake::JobOrder order = PictureBake::JobOrder::AsAsked);
};

}  // namespace platform
