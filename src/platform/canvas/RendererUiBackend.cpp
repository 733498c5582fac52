/*
 * Keeps one renderer texture per atlas page and turns a canvas frame into a UI batch that refers
 * to those textures. Page pixels arrive as RGBA and are narrowed to two channels for grey pages,
 * in a scratch buffer shared by the upload paths. Pages have to be uploaded before the frame that
 * uses them is submitted, because Submit looks up the texture ids at that moment and a page's id
 * can change when its texture is made anew.
 */
#include "platform/canvas/RendererUiBackend.h"

#include <cstring>

#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"

namespace platform {

void RendererUiBackend::UploadPage(int page, int width, int height, const std::vector<uint8_t>& rgba, bool fresh,
                                   int x0, int y0, int x1, int y1, bool grey) {
    if (page < 0) return;
    if (page >= static_cast<int>(pages_.size())) pages_.resize(page + 1);
    PageTexture& t = pages_[page];
    // A change of size or channel count cannot be met by updating a rectangle, so the texture is
    // replaced and filled from the whole page; x0 to y1 play no part then.
    if (fresh || t.id == 0 || t.width != width || t.height != height || t.grey != grey) {
        if (t.id != 0) renderer_.DestroyTexture(t.id);
        const uint8_t* px = rgba.empty() ? nullptr : rgba.data();
        if (px && grey) px = Convert(rgba.data(), width, width, height);
        t.id = renderer_.CreateTexture(width, height, grey ? 2 : 4, px, true);
        t.width = width;
        t.height = height;
        t.grey = grey;
        return;
    }
    // x1 and y1 are exclusive; an empty rectangle uploads nothing.
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    const int channels = grey ? 2 : 4;
    scratch_.resize(static_cast<size_t>(w) * h * channels);
    for (int row = 0; row < h; ++row) {
        // The changed rows lie a page width apart and are packed tightly for the update. In a page
        // 1024 wide, a rectangle starting at (10, 20) begins at byte (20 * 1024 + 10) * 4 = 81960.
        const uint8_t* src = &rgba[(static_cast<size_t>(y0 + row) * width + x0) * 4];
        uint8_t* dst = &scratch_[static_cast<size_t>(row) * w * channels];
        if (grey) ToGreyAlpha(src, w, dst);
        else std::memcpy(dst, src, static_cast<size_t>(w) * 4);
    }
    renderer_.UpdateTexture(t.id, x0, y0, w, h, scratch_.data());
}

// Red stands for the grey level and green and blue are dropped, so (200, 200, 200, 128) becomes
// (200, 128).
void RendererUiBackend::ToGreyAlpha(const uint8_t* rgba, int pixels, uint8_t* out) {
    for (int i = 0; i < pixels; ++i) {
        out[i * 2] = rgba[i * 4];
        out[i * 2 + 1] = rgba[i * 4 + 3];
    }
}

// The result points into scratch_ and holds until the next conversion or partial page upload
// overwrites it.
const uint8_t* RendererUiBackend::Convert(const uint8_t* rgba, int stride, int w, int h) {
    scratch_.resize(static_cast<size_t>(w) * h * 2);
    for (int row = 0; row < h; ++row)
        ToGreyAlpha(&rgba[static_cast<size_t>(row) * stride * 4], w, &scratch_[static_cast<size_t>(row) * w * 2]);
    return scratch_.data();
}

// The null renderer draws nothing, so nothing needs the pixels there either.
bool RendererUiBackend::keepsPages() const { return true; }

bool RendererUiBackend::drawsPictures() const { return renderer_.backend().api() != RenderApi::Null; }

void RendererUiBackend::UploadPatch(int page, int x, int y, int w, int h, const uint8_t* rgba) {
    // A patch needs a texture already made by UploadPage; for a page without one it is dropped.
    if (page < 0 || page >= static_cast<int>(pages_.size()) || pages_[page].id == 0) return;
    renderer_.UpdateTexture(pages_[page].id, x, y, w, h, pages_[page].grey ? Convert(rgba, w, w, h) : rgba);
}

void RendererUiBackend::Submit(const UiGeometry& frame) {
    if (frame.indices.empty()) return;
    commands_.clear();
    for (const UiGeometryCommand& c : frame.commands) {
        UiDrawCommand d;
        d.texture = pageTexture(c.page);
        d.firstIndex = c.firstIndex;
        d.indexCount = c.indexCount;
        d.clip = c.clip;
        d.clipRect = c.clipRect;
        commands_.push_back(d);
    }
    // The frame stays as it is until the renderer draws it later in this frame's render phase.
    renderer_.SubmitUi(UiBatchView{frame.vertices.data(), frame.vertices.size(), frame.indices.data(),
                                   frame.indices.size(), commands_.data(), commands_.size()});
}

}  // namespace platform
