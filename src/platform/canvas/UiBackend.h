#pragma once
#include <cstdint>
#include <vector>

#include "platform/canvas/UiGeometry.h"

namespace platform {

// Where the canvas's frame goes: atlas pages as textures, then the frame's triangles. The renderer provides one;
// tests can capture with their own. Headless worlds have none and skip building the frame.
class UiBackend {
public:
    virtual ~UiBackend() = default;
    // A page's pixels (RGBA, rows bottom to top, width x height) are new or changed within the rectangle
    // [x0, x1) x [y0, y1). Pages are numbered from 0; after an atlas reset the same numbers come again, whole
    // (`fresh`), possibly with another size. `rgba` is empty for a page made without a CPU copy: the page starts
    // transparent and its pictures come as patches. `grey`: the page holds grey pictures only (red = green = blue),
    // now and later; a backend that holdsGreyPages() may keep just grey and alpha.
    virtual void UploadPage(int page, int width, int height, const std::vector<uint8_t>& rgba, bool fresh, int x0,
                            int y0, int x1, int y1, bool grey) = 0;
    virtual bool holdsGreyPages() const { return false; }
    virtual void Submit(const UiGeometry& frame) = 0;
    // Whether the backend keeps the pages it was given (a GPU texture) or needs none, so that the atlas may let
    // its copy go and make later pages without one; their pictures then come as patches: w x h RGBA at (x, y),
    // rows bottom to top.
    virtual bool keepsPages() const { return false; }
    virtual void UploadPatch(int page, int x, int y, int w, int h, const uint8_t* rgba) {}
    // False when nothing will ever sample the pages (a renderer that draws nothing): pictures are then placed
    // without their pixels being kept anywhere.
    virtual bool drawsPictures() const { return true; }
};

}  // namespace platform
