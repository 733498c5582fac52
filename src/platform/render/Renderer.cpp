#include "platform/render/Renderer.h"

#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/NullBackend.h"
#include "platform/render/RenderBackend.h"

namespace platform {

struct TextureTable {
    struct Info {
        int width = 0, height = 0, channels = 0;
    };
    std::unordered_map<TextureId, Info> info;
    TextureId next = 1;
};

std::unique_ptr<Renderer> Renderer::Create(RenderApi api, std::string* error) {
    if (api == RenderApi::Null) return std::make_unique<Renderer>(std::make_unique<NullBackend>());
    if (error) *error = "OpenGL backend not built";
    return nullptr;
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), textures_(std::make_unique<TextureTable>()) {}
Renderer::~Renderer() = default;

Renderer* Renderer::Of(World& world) { return world.GetSystem<Renderer>(); }

RenderApi Renderer::api() const { return backend_->api(); }

TextureId Renderer::CreateTexture(int width, int height, int channels, const uint8_t* pixels, bool filterLinear) {
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 4)) {
        Log::Error("Renderer: bad texture " + std::to_string(width) + "x" + std::to_string(height) + " with " +
                   std::to_string(channels) + " channels");
        return 0;
    }
    TextureTable& t = *textures_;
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
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > i.width || y + height > i.height) return false;
    backend_->UpdateTexture(id, x, y, width, height, i.channels, pixels);
    return true;
}

void Renderer::DestroyTexture(TextureId id) {
    TextureTable& t = *textures_;
    if (id == white_ || !t.info.erase(id)) return;
    backend_->DestroyTexture(id);
}

TextureId Renderer::WhiteTexture() {
    if (!white_) {
        const uint8_t px[4] = {255, 255, 255, 255};
        white_ = CreateTexture(1, 1, 4, px, false);
    }
    return white_;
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

void Renderer::SubmitUi(const UiBatch& batch) { ui_.push_back(batch); }

void Renderer::Render(World& world) {
    stats_.ResetCounts();
    backend_->DrawUi(ui_, world.screen().width(), world.screen().height(), WhiteTexture(), stats_);
    ui_.clear();
    ++stats_.frame;
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return backend_->ReadPixels(rgba, width, height);
}

}  // namespace platform
