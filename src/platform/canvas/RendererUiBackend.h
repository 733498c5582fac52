#pragma once
#include <vector>

#include "platform/canvas/UiBackend.h"
#include "platform/render/UiBatch.h"

namespace platform {

class Renderer;

// Hands the canvas's frame to the renderer: one texture per atlas page (linear filtering), RGBA, or grey and alpha
// for a page of grey pictures (glyphs: half the memory, sampled the same), updated by the changed rectangle only,
// and the triangles as the frame's UI batch.
class RendererUiBackend : public UiBackend {
public:
    explicit RendererUiBackend(Renderer& renderer) : renderer_(renderer) {}
    // Textures are left to the renderer, which may already be gone when the world tears down its systems.
    ~RendererUiBackend() override = default;

    void UploadPage(int page, int width, int height, const std::vector<uint8_t>& rgba, bool fresh, int x0, int y0,
                    int x1, int y1, bool grey) override;
    bool holdsGreyPages() const override { return true; }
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
        bool grey = false;
    };
    static void ToGreyAlpha(const uint8_t* rgba, int pixels, uint8_t* out);
    // A w x h picture of rows `stride` pixels apart as grey and alpha, in scratch_.
    const uint8_t* Convert(const uint8_t* rgba, int stride, int w, int h);
    Renderer& renderer_;
    std::vector<PageTexture> pages_;
    std::vector<uint8_t> scratch_;
    std::vector<UiDrawCommand> commands_;
};

}  // namespace platform
