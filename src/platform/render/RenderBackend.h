#pragma once
// What a drawing API has to provide; the Renderer does the bookkeeping common to all of them.
#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual RenderApi api() const = 0;

    // Ids are chosen by the Renderer; channels is 1 or 4, the rectangle already checked.
    virtual void CreateTexture(TextureId id, int width, int height, int channels, const uint8_t* pixels,
                               bool filterLinear) = 0;
    virtual void UpdateTexture(TextureId id, int x, int y, int width, int height, int channels,
                               const uint8_t* pixels) = 0;
    virtual void DestroyTexture(TextureId id) = 0;

    virtual void DrawUi(const std::vector<UiBatch>& batches, int screenWidth, int screenHeight, TextureId white,
                        RenderStats& stats) = 0;

    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

}  // namespace platform
