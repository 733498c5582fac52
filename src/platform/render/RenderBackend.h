#pragma once
// What a drawing API has to provide; the Renderer and FrameBuilder do everything common to all of them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

struct DrawList;
class Mesh;
class Shader;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual RenderApi api() const = 0;

    // Ids are chosen by the Renderer; channels is 1, 2 or 4 (see Renderer::CreateTexture), the rectangle already checked.
    virtual void CreateTexture(TextureId id, int width, int height, int channels, const uint8_t* pixels,
                               bool filterLinear) = 0;
    virtual void UpdateTexture(TextureId id, int x, int y, int width, int height, int channels,
                               const uint8_t* pixels) = 0;
    virtual void DestroyTexture(TextureId id) = 0;

    // One frame: begin (size and clear colour), the scene, then the UI, then end (present to the window's buffer).
    virtual void BeginFrame(int width, int height, Color clear) = 0;
    virtual void DrawScene(const DrawList& list) = 0;
    virtual void DrawUi(const std::vector<UiBatchView>& batches, int width, int height, TextureId white) = 0;
    virtual void EndFrame() = 0;
    // Where the finished frame is shown in the window's drawable (pixels, origin bottom left); the rest is bars.
    // Width 0: the frame is shown 1:1 at the origin.
    virtual void SetPresentRect(int x, int y, int width, int height) {}

    // Pixels of the frame being drawn (or the last one), RGBA, rows bottom to top. False when there are none.
    virtual bool ReadFramebuffer(int x, int y, int width, int height, std::vector<uint8_t>& rgba) = 0;
    virtual void FrameSize(int& width, int& height) const = 0;
    // Makes the shader ready to draw with (compiles it); false with the reason when it cannot. Backends that draw
    // nothing accept every shader.
    virtual bool PrepareShader(const Shader& shader, std::string& error) { return true; }
    // Whether the backend reads a mesh's arrays again on the CPU once it has drawn it; if not, the renderer lets
    // them go (they are on the GPU, or nothing draws them).
    virtual bool ReadsMeshArrays(const Mesh& mesh) const { return true; }
};

}  // namespace platform
