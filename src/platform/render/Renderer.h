#pragma once
// The renderer: a world system whose Render hook draws what the main camera sees, then the frame's UI.
// It draws into the GL context current when it was made (the device layer owns the window and context);
// the null backend keeps all bookkeeping and draws nothing, for headless runs and tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/System.h"
#include "platform/render/RenderStats.h"
#include "platform/render/TextureId.h"
#include "platform/render/UiBatch.h"

namespace platform {

class World;
class RenderBackend;
class FrameBuilder;
class Texture2D;
struct DrawList;
struct TextureTable;
struct FrameSettings;

enum class RenderApi {
    Null,        // headless: textures and stats only
    OpenGL33,    // desktop GL 3.3 core (shaders prefixed "#version 330 core")
    OpenGLES30,  // GLES 3.0 / WebGL2 (shaders prefixed "#version 300 es")
};

class Renderer : public System {
public:
    // The GL variants need a current context; nullptr and *error set when it lacks what we need.
    static std::unique_ptr<Renderer> Create(RenderApi api, std::string* error = nullptr);
    explicit Renderer(std::unique_ptr<RenderBackend> backend);
    ~Renderer() override;

    // The world's renderer, or nullptr when none was added.
    static Renderer* Of(World& world);

    RenderApi api() const;

    // Runs after other systems' Render hooks, so UI submitted there is drawn this frame.
    static constexpr int kOrder = 1000;
    int order() const override { return kOrder; }
    void Render(World& world) override;

    // Textures. channels is 1 (alpha mask: sampled as white with that alpha), 2 (grey and alpha: sampled as that
    // grey in red, green and blue) or 4 (RGBA).
    // Rows run bottom to top as GL expects; pixels may be null for an empty (transparent) texture.
    TextureId CreateTexture(int width, int height, int channels, const uint8_t* pixels, bool filterLinear);
    // Replaces a sub-rectangle; pixels are tightly packed with the texture's channel count. False on a bad id/rect.
    bool UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* pixels);
    void DestroyTexture(TextureId id);
    // A 1x1 opaque white texture, always valid.
    TextureId WhiteTexture() { return white_ ? white_ : MakeWhiteTexture(); }
    // False for an unknown id.
    bool TextureSize(TextureId id, int& width, int& height, int* channels = nullptr) const;

    // Adds UI triangles for this frame only, drawn after the 3D scene, alpha blended, in submission order.
    // Indices are relative to the batch's own vertices; several submissions in one frame are drawn in order.
    void SubmitUi(const UiBatch& batch);
    // The same without a copy: the view's memory must stay as it is until this frame is drawn.
    void SubmitUi(const UiBatchView& view);

    // Counts of the last rendered frame.
    const RenderStats& stats() const { return stats_; }
    // Lighting and blob-shadow look.
    FrameSettings& settings() { return *settings_; }
    // The last frame's draw calls (for tests and tools).
    const DrawList& lastDrawList() const { return *drawList_; }

    // The last rendered frame as RGBA, rows top to bottom. False on the null backend or without a frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // What has been drawn so far in the current frame (after the scene, before the UI while a camera-finished
    // callback runs), RGBA rows bottom to top. False on the null backend or for a rectangle off the frame.
    bool ReadFramebuffer(int x, int y, int width, int height, std::vector<uint8_t>& rgba);

    // The GPU texture for a texture asset, uploaded or refreshed when its pixels changed.
    TextureId ResolveTexture(const Texture2D* texture);
    // Soft round dot particles are drawn with unless their material has a texture.
    TextureId ParticleTexture();

    RenderBackend& backend() { return *backend_; }
    // Where the frame is shown in the window (see RenderBackend::SetPresentRect).
    void SetPresentRect(int x, int y, int width, int height);

private:
    void CollectUnusedTextures();

    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<TextureTable> textures_;
    std::unique_ptr<FrameBuilder> builder_;
    std::unique_ptr<DrawList> drawList_;
    std::unique_ptr<FrameSettings> settings_;
    std::vector<UiBatchView> ui_;
    // Copies of the batches submitted by value this frame (kept with their capacity for the next frames).
    std::vector<UiBatch> uiCopies_;
    size_t uiCopiesUsed_ = 0;
    RenderStats stats_;
    TextureId MakeWhiteTexture();
    TextureId white_ = 0, particle_ = 0;
};

}  // namespace platform
