#pragma once
#include <vector>

#include "platform/canvas/UiBackend.h"
#include "platform/render/UiBatch.h"

namespace platform {

class Renderer;

// Hands the canvas's frame to the renderer: one RGBA texture per atlas page (linear filtering), updated by the
// changed rectangle only, and the triangles as the frame's UI batch.
class RendererUiBackend : public UiBackend {
public:
    explicit RendererUiBackend(Renderer& renderer) : renderer_(renderer) {}
    // Textures are left to the renderer, which may already be gone when the world tears down its systems.
    ~RendererUiBackend() override = default;

    void UploadPage(int page, int width, int height, const std::vector<uint8_t>& rgba, bool fresh, int x0, int y0,
                    int x1, int y1) override;
    void Submit(const UiGeometry& frame) override;
    // A drawing renderer holds the pages as textures; the null one needs none.
    bool keepsPages() const override;
    bool drawsPictures() const override;
    void UploadPatch(int page, int x, int y, int w, int h, const uint8_t* rgba) override;

    Renderer& renderer() const { return renderer_; }
    TextureId pageTexture(int page) const { return page >= 0 && page < static_cast<int>(pages_.size()) ? pages_[page].id : 0; }

private:
    struct PageTexture {
        TextureId id = 0;
        int width = 0, height = 0;
    };
    Renderer& renderer_;
    std::vector<PageTexture> pages_;
    std::vector<uint8_t> scratch_;
    std::vector<UiDrawCommand> commands_;
};

}  // namespace platform
