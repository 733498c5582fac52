/*
 * Accepts the renderer's calls without drawing: texture, scene and frame-end calls have empty
 * bodies. The one thing it keeps is the size given to BeginFrame, which FrameSize hands back.
 */
#pragma once
#include "platform/render/RenderBackend.h"

namespace platform {

// Draws nothing; the frame's draw list and stats are still built, so headless runs count like real ones.
class NullBackend final : public RenderBackend {
public:
    RenderApi api() const override { return RenderApi::Null; }
    void CreateTexture(TextureId, int, int, int, const uint8_t*, bool) override {}
    void UpdateTexture(TextureId, int, int, int, int, int, const uint8_t*) override {}
    void DestroyTexture(TextureId) override {}
    void BeginFrame(int width, int height, Color) override {
        width_ = width;
        height_ = height;
    }
    void DrawScene(const DrawList&) override {}
    void DrawUi(const std::vector<UiBatchView>&, int, int, TextureId) override {}
    void EndFrame() override {}
    // Reports failure and leaves the caller's buffer untouched, since there are no pixels to copy.
    bool ReadFramebuffer(int, int, int, int, std::vector<uint8_t>&) override { return false; }
    bool ReadsMeshArrays(const Mesh&) const override { return false; }
    void FrameSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }

private:
    // Zero until the first BeginFrame.
    int width_ = 0, height_ = 0;
};

}  // namespace platform
