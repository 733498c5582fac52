#include "platform/canvas/RendererUiBackend.h"

#include <cstring>

#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"

namespace platform {

void RendererUiBackend::UploadPage(int page, int width, int height, const std::vector<uint8_t>& rgba, bool fresh,
                                   int x0, int y0, int x1, int y1) {
    if (page < 0) return;
    if (page >= static_cast<int>(pages_.size())) pages_.resize(page + 1);
    PageTexture& t = pages_[page];
    if (fresh || t.id == 0 || t.width != width || t.height != height) {
        if (t.id != 0) renderer_.DestroyTexture(t.id);
        t.id = renderer_.CreateTexture(width, height, 4, rgba.empty() ? nullptr : rgba.data(), true);
        t.width = width;
        t.height = height;
        return;
    }
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    scratch_.resize(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row)
        std::memcpy(&scratch_[static_cast<size_t>(row) * w * 4], &rgba[(static_cast<size_t>(y0 + row) * width + x0) * 4],
                    static_cast<size_t>(w) * 4);
    renderer_.UpdateTexture(t.id, x0, y0, w, h, scratch_.data());
}

// The null renderer draws nothing, so nothing needs the pixels there either.
bool RendererUiBackend::keepsPages() const { return true; }

bool RendererUiBackend::drawsPictures() const { return renderer_.backend().api() != RenderApi::Null; }

void RendererUiBackend::UploadPatch(int page, int x, int y, int w, int h, const uint8_t* rgba) {
    if (page < 0 || page >= static_cast<int>(pages_.size()) || pages_[page].id == 0) return;
    renderer_.UpdateTexture(pages_[page].id, x, y, w, h, rgba);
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
