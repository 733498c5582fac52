#pragma once
#include <cstdint>
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/UiGeometry.h"
#include "platform/canvas/UiNode.h"

namespace platform {

// What a graphic of a screen-space canvas drew in the last frame, kept to be drawn again as it stands while
// nothing it was drawn from changed: its settings and contents, rectangle, colour, group alpha, transform (change
// stamp) and the atlas. Holds the triangles as written, so that drawing them again gives the frame the bits the
// graphic would.
class GraphicDrawMemo {
public:
    // Whether the graphic (as collected this frame) would draw what was kept.
    bool Holds(const UiNode& node, uint32_t atlasGeneration) const;
    // Appends what was kept to the frame, joining commands as the graphic's own triangles would.
    void Draw(UiGeometry& frame) const;
    // Keeps what the graphic wrote into `frame` from the given sizes on.
    void Keep(const UiNode& node, uint32_t atlasGeneration, const UiGeometry& frame, size_t firstVertex,
              size_t firstIndex);

private:
    struct State {
        uint32_t changes = 0;
        uint32_t stamp = 0;
        uint64_t content = 0;
        UiRect rect;
        Color color;
        float alpha = 0;
        uint32_t atlasGeneration = 0;
    };
    static State StateOf(const UiNode& n, uint32_t atlasGeneration);
    struct Run {
        int page;
        bool clip;
        ScreenRect clipRect;
        uint32_t count;
        float x0, y0, x1, y1;
    };
    bool valid_ = false;
    State state_;
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;  // from the first vertex kept
    std::vector<Run> runs_;
};

}  // namespace platform
