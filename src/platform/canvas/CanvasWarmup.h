#pragma once

namespace platform {

class FontLibrary;
class UiAtlas;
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
    };
    // `worldMaxGlyphPixels`: the largest glyph pictures world-space labels are drawn from.
    static Made Run(World& world, UiAtlas& atlas, FontLibrary& fonts, float worldMaxGlyphPixels);
};

}  // namespace platform
