/*
 * Runs a frame on top of a drawing backend and owns the bookkeeping the backend leaves out:
 * texture ids, uploaded copies of texture assets, queued UI and statistics. UI is submitted first;
 * Render then draws the scene, draws the queued UI over it and empties the queue. The frame
 * counter in stats_ also dates each texture asset's last use, which decides when its GPU copy is
 * given back.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/GlBackend.h"
#include "platform/render/NullBackend.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture2D.h"
#include "platform/core/Profiler.h"

namespace platform {

struct TextureTable {
    struct Info {
        int width = 0, height = 0, channels = 0;
    };
    std::unordered_map<TextureId, Info> info;
    // Ids start at 1 because 0 means no texture, as CreateTexture returns on failure.
    TextureId next = 1;
    // Texture assets by serial: their GPU copy, the version uploaded and the last frame used.
    struct AssetEntry {
        TextureId id = 0;
        uint32_t version = 0;
        int64_t lastUsed = 0;
    };
    // Keyed by serial rather than address, so a new asset at a destroyed one's address cannot pick
    // up its entry.
    std::unordered_map<uint64_t, AssetEntry> assets;
};

std::unique_ptr<Renderer> Renderer::Create(RenderApi api, std::string* error) {
    if (api == RenderApi::Null) return std::make_unique<Renderer>(std::make_unique<NullBackend>());
    std::unique_ptr<RenderBackend> gl = MakeGlBackend(api == RenderApi::OpenGLES30, error);
    // Null tells the caller that no GL backend could be made; the reason, if any, is left to
    // MakeGlBackend through error.
    if (!gl) return nullptr;
    return std::make_unique<Renderer>(std::move(gl));
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)),
      textures_(std::make_unique<TextureTable>()),
      builder_(std::make_unique<FrameBuilder>(true)),
      drawList_(std::make_unique<DrawList>()),
      settings_(std::make_unique<FrameSettings>()) {}

Renderer::~Renderer() = default;

Renderer* Renderer::Of(World& world) { return world.GetSystem<Renderer>(); }

RenderApi Renderer::api() const { return backend_->api(); }

TextureId Renderer::CreateTexture(int width, int height, int channels, const uint8_t* pixels, bool filterLinear) {
    // Three channels are refused here; ResolveTexture widens RGB to RGBA before it calls this.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || (channels != 1 && channels != 2 && channels != 4)) {
        Log::Error("Renderer: bad texture " + std::to_string(width) + "x" + std::to_string(height) + " with " +
                   std::to_string(channels) + " channels");
        return 0;
    }
    TextureTable& t = *textures_;
    // The id is taken after the check, so a refused texture uses none up.
    TextureId id = t.next++;
    t.info[id] = {width, height, channels};
    backend_->CreateTexture(id, width, height, channels, pixels, filterLinear);
    return id;
}

bool Renderer::UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* pixels) {
    TextureTable& t = *textures_;
    auto it = t.info.find(id);
    if (it == t.info.end() || !pixels) return false;
    const TextureTable::Info& i = it->second;
    // The rectangle must lie wholly inside the texture, though it may touch the edge: x 48 with
    // width 16 fits a width of 64. The pixels must have the channel count given at creation.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > i.width || y + height > i.height) return false;
    backend_->UpdateTexture(id, x, y, width, height, i.channels, pixels);
    return true;
}

void Renderer::DestroyTexture(TextureId id) {
    TextureTable& t = *textures_;
    // The white and particle textures are shared by everything drawn, so they cannot be destroyed
    // from outside. Erasing the table entry first makes unknown ids, 0 and repeated calls do
    // nothing.
    if (id == white_ || id == particle_ || !t.info.erase(id)) return;
    backend_->DestroyTexture(id);
}

TextureId Renderer::MakeWhiteTexture() {
    const uint8_t px[4] = {255, 255, 255, 255};
    // Linear like every other texture (one texel reads the same either way): software GL compiles a shader
    // variant per filter mode.
    white_ = CreateTexture(1, 1, 4, px, true);
    return white_;
}

TextureId Renderer::ParticleTexture() {
    // Made on first use and kept, as DestroyTexture refuses it.
    if (!particle_) {
        std::vector<uint8_t> px =
            ProceduralTextures::Make(TextureGenerator::SoftDisc, 64, 64, Color::White(), Color::White(), 1, false);
        particle_ = CreateTexture(64, 64, 4, px.data(), true);
    }
    return particle_;
}

bool Renderer::TextureSize(TextureId id, int& width, int& height, int* channels) const {
    const TextureTable& t = *textures_;
    auto it = t.info.find(id);
    if (it == t.info.end()) return false;
    width = it->second.width;
    height = it->second.height;
    if (channels) *channels = it->second.channels;
    return true;
}

TextureId Renderer::ResolveTexture(const Texture2D* tex) {
    if (!tex) return WhiteTexture();
    const std::vector<uint8_t>& px = tex->pixels();
    int w = tex->width(), h = tex->height(), ch = tex->channels();
    if (px.empty() || w <= 0 || h <= 0) return WhiteTexture();
    // The first sight of an asset creates an entry with id 0, which can never pass as up to date
    // below.
    TextureTable::AssetEntry& e = textures_->assets[tex->serial()];
    // Marked even when no upload follows; without this a texture in steady use would be collected.
    e.lastUsed = stats_.frame;
    if (e.id && e.version == tex->version()) return e.id;
    std::vector<uint8_t> rgba;
    const uint8_t* data = px.data();
    int upCh = ch;
    if (ch == 3) {
        // GL wants 1 or 4 here; widen RGB.
        rgba.resize(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
            rgba[i * 4] = px[i * 3];
            rgba[i * 4 + 1] = px[i * 3 + 1];
            rgba[i * 4 + 2] = px[i * 3 + 2];
            rgba[i * 4 + 3] = 255;
        }
        data = rgba.data();
        upCh = 4;
    }
    int ow = 0, oh = 0, och = 0;
    // The GPU texture is refilled in place only when size and uploaded channels both match. The
    // comparison uses upCh, since an RGB asset is stored with 4 channels.
    if (e.id && TextureSize(e.id, ow, oh, &och) && ow == w && oh == h && och == upCh) {
        UpdateTexture(e.id, 0, 0, w, h, data);
    } else {
        if (e.id) DestroyTexture(e.id);
        e.id = CreateTexture(w, h, upCh, data, tex->filterLinear());
    }
    e.version = tex->version();
    // A failed creation leaves id 0, so white stands in and the next call tries again.
    return e.id ? e.id : WhiteTexture();
}

void Renderer::CollectUnusedTextures() {
    // Texture assets not drawn for a while (destroyed, or swapped out) give their GPU copy back.
    constexpr int64_t kKeepFrames = 600;
    // Looks through the table only every 120 frames. A texture last used in frame 0 survives the
    // check at 600, as 600 is not more than kKeepFrames, and goes at 720.
    if (stats_.frame % 120 != 0) return;
    for (auto it = textures_->assets.begin(); it != textures_->assets.end();) {
        if (stats_.frame - it->second.lastUsed > kKeepFrames) {
            DestroyTexture(it->second.id);
            // erase returns the next entry, so the iterator is advanced only in the other branch.
            it = textures_->assets.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::SubmitUi(const UiBatch& batch) {
    // Copies are pooled: Render resets the count but keeps the batches, so assign can reuse their
    // memory in later frames.
    if (uiCopiesUsed_ == uiCopies_.size()) uiCopies_.emplace_back();
    UiBatch& copy = uiCopies_[uiCopiesUsed_++];
    copy.vertices.assign(batch.vertices.begin(), batch.vertices.end());
    copy.indices.assign(batch.indices.begin(), batch.indices.end());
    copy.commands.assign(batch.commands.begin(), batch.commands.end());
    // Views of copies are taken when drawing: a later copy may move the earlier ones.
    ui_.push_back({nullptr, uiCopiesUsed_ - 1, nullptr, 0, nullptr, 0});
}

void Renderer::SubmitUi(const UiBatchView& view) {
    // The arrays are not copied here, so the caller must keep them alive and unchanged until
    // Render has drawn them.
    if (view.indexCount == 0 || view.commandCount == 0) return;
    ui_.push_back(view);
}

void Renderer::Render(World& world) {
    PR_PROFILE_SCOPE("Scene");
    stats_.ResetCounts();
    // A size of at least 1 by 1 keeps a window without area from giving the backend an empty
    // frame.
    int w = std::max(1, world.screen().width()), h = std::max(1, world.screen().height());
    Camera* cam = Camera::main(world);
    backend_->BeginFrame(w, h, cam ? cam->backgroundColor : Color(0.8f, 0.9f, 0.98f, 1));
    if (cam) {
        builder_->Build(world, *cam, *this, *settings_, stats_.frame, *drawList_);
        for (const DrawItem& d : drawList_->items) {
            ++stats_.drawCalls;
            stats_.triangles += d.triangles();
            // Items without a mesh are dynamic geometry and add draw calls and triangles but no
            // instances.
            stats_.instances += d.mesh ? static_cast<int>(d.instanceCount) : 0;
        }
        backend_->DrawScene(*drawList_);
        // Done after DrawScene because the backend may read the arrays while drawing. They are
        // released only if it will not read them again.
        for (const DrawItem& d : drawList_->items)
            if (d.mesh && !d.mesh->arraysReleased() && !backend_->ReadsMeshArrays(*d.mesh)) d.mesh->ReleaseArrays();
        Camera::OnEndCameraRendering.Raise(*cam);
    } else {
        // Without a camera the list is emptied, so it does not go on holding the previous frame's
        // items.
        drawList_->Clear();
    }
    TextureId white = WhiteTexture();
    // A view with neither vertices nor indices marks a copied batch, and its vertexCount is then
    // the index into uiCopies_: 2 for the third copy. It becomes a real view here, once no more
    // copies can be added before drawing.
    for (UiBatchView& b : ui_)
        if (!b.vertices && !b.indices) b = UiBatchView::Of(uiCopies_[b.vertexCount]);
    for (const UiBatchView& b : ui_)
        for (size_t i = 0; i < b.commandCount; ++i)
            if (const UiDrawCommand& c = b.commands[i]; c.indexCount > 0) {
                ++stats_.uiDrawCalls;
                stats_.triangles += c.indexCount / 3;
            }
    // The total must include the UI before NotePeaks, because sceneDrawCalls() subtracts the UI's
    // share from it.
    stats_.drawCalls += stats_.uiDrawCalls;
    stats_.NotePeaks();
    backend_->DrawUi(ui_, w, h, white);
    backend_->EndFrame();
    ui_.clear();
    uiCopiesUsed_ = 0;
    // Counted up after NotePeaks, so the peaks carry the number of the frame just drawn, the first
    // being 0.
    ++stats_.frame;
    CollectUnusedTextures();
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    backend_->FrameSize(width, height);
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> up;
    if (!backend_->ReadFramebuffer(0, 0, width, height, up)) return false;
    size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * height);
    // The backend gives rows bottom to top and the caller gets them top to bottom: with height 4,
    // output row 0 comes from row 3.
    for (int y = 0; y < height; ++y)
        std::copy_n(&up[row * (height - 1 - y)], row, &rgba[row * y]);
    return true;
}

bool Renderer::ReadFramebuffer(int x, int y, int width, int height, std::vector<uint8_t>& rgba) {
    int fw = 0, fh = 0;
    backend_->FrameSize(fw, fh);
    // Unlike ReadPixels, this keeps the backend's bottom-to-top rows. A rectangle reaching outside
    // the frame is refused, not clipped.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > fw || y + height > fh) return false;
    return backend_->ReadFramebuffer(x, y, width, height, rgba);
}

void Renderer::SetPresentRect(int x, int y, int width, int height) { backend_->SetPresentRect(x, y, width, height); }

}  // namespace platform
