#pragma once
// Joins a frame's UI draw commands across atlas-page and clip changes where that cannot change a pixel.
//
// The canvas writes elements in drawing order, so a row of labels, each a picture on one page and text on another,
// breaks the batch at every element. Commands whose screen boxes do not meet can be drawn in either order; the
// batcher gives each command a layer one above every earlier one it meets that draws differently (and the same
// layer as an earlier one it meets that draws alike), then draws layer by layer, each texture and clip of a layer
// once. Commands that meet keep their order, so the picture stays exactly as written.
#include <cstdint>
#include <vector>

#include "platform/canvas/UiGeometry.h"

namespace platform {

class UiBatcher {
public:
    // Reorders the frame's indices and rewrites its commands (by the boxes the frame keeps for them); vertices stay
    // as they are.
    void Batch(UiGeometry& frame);

private:
    struct Run {
        float x0, y0, x1, y1;  // screen box of the command's triangles (within its clip)
        uint32_t first, count;
        int key;    // same key: same page and clip
        int layer;
        int order;  // in the frame as written
    };
    std::vector<Run> runs_;
    std::vector<UiGeometryCommand> keys_;
    std::vector<uint32_t> indices_;
    std::vector<UiGeometryCommand> commands_;
};

}  // namespace platform
