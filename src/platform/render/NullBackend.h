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
    void DrawUi(const std::vector<UiBatch>& batches, int, int, TextureId, RenderStats& stats) override;
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
};

}  // namespace platform
