/*
 * Holds pixels in memory and fills them from a generator only when they are first needed.
 * Accessors that touch pixels or size go through EnsurePixels, which does the work once and then
 * returns early until Fields marks the result stale. Edits through SetPixel, mutablePixels or
 * ReadPixels change memory only; Apply must follow to raise the version that marks the content as
 * changed.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderSerial.h"
#include "platform/render/Renderer.h"

namespace platform {

PR_REGISTER_ASSET(Texture2D);

void Texture2D::Fields(FieldVisitor& f) {
    f("generator", generator);
    f("width", fieldWidth);
    f("height", fieldHeight);
    f("color1", color1);
    f("color2", color2);
    f("count", count);
    f("vertical", vertical);
    f("filterLinear", filterLinear_);
    // Any visit makes the next pixel access generate again, which overwrites edits made by hand.
    // With generator None the existing pixels stay.
    generated_ = false;
}

Texture2D::Texture2D() : serial_(NextRenderSerial()) {}

// Sizes below 1 become 1 and channel counts other than 1 or 3 become 4, so the buffer is never
// empty. generated_ starts true to keep EnsurePixels from replacing these zeroed pixels.
Texture2D::Texture2D(int width, int height, int channels, bool filterLinear)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      channels_(channels == 1 || channels == 3 ? channels : 4),
      filterLinear_(filterLinear),
      generated_(true),
      serial_(NextRenderSerial()) {
    pixels_.assign(static_cast<size_t>(width_) * height_ * channels_, 0);
}

Texture2D::~Texture2D() = default;

std::unique_ptr<Texture2D> Texture2D::Generate(TextureGenerator g, int width, int height, Color c1, Color c2,
                                               int count, bool vertical) {
    auto t = std::make_unique<Texture2D>();
    t->generator = g;
    t->fieldWidth = width;
    t->fieldHeight = height;
    t->color1 = c1;
    t->color2 = c2;
    t->count = count;
    t->vertical = vertical;
    t->EnsurePixels();
    return t;
}

void Texture2D::EnsurePixels() const {
    if (generated_) return;
    // Set before the None check, so a texture without a generator also takes the early return from
    // now on.
    generated_ = true;
    if (generator == TextureGenerator::None) return;
    auto* self = const_cast<Texture2D*>(this);
    int w = fieldWidth, h = fieldHeight;
    // One bad side discards both: 5000x64 becomes 1x1, not 4096x64.
    if (w < 1 || h < 1 || w > 4096 || h > 4096) {
        Log::Error("Texture2D " + name() + ": size " + std::to_string(w) + "x" + std::to_string(h) +
                   " is outside 1..4096; using 1x1");
        w = h = 1;
    }
    self->width_ = w;
    self->height_ = h;
    self->channels_ = 4;
    pixels_ = ProceduralTextures::Make(generator, w, h, color1, color2, count, vertical);
    ++self->version_;
}

int Texture2D::width() const {
    EnsurePixels();
    return width_;
}
int Texture2D::height() const {
    EnsurePixels();
    return height_;
}

const std::vector<uint8_t>& Texture2D::pixels() const {
    EnsurePixels();
    return pixels_;
}
std::vector<uint8_t>& Texture2D::mutablePixels() {
    EnsurePixels();
    return pixels_;
}

Color Texture2D::GetPixel(int x, int y) const {
    EnsurePixels();
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Color::Clear();
    // Rows are packed without padding: at width 64 with 4 channels, pixel (2, 1) starts at byte
    // (64 + 2) * 4 = 264.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * channels_];
    if (channels_ == 1) return {1, 1, 1, p[0] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, channels_ == 4 ? p[3] / 255.0f : 1.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    EnsurePixels();
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
    // Clamping comes before rounding, so 1.7 gives 255 instead of wrapping round, and 0.5 gives
    // 128.
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * channels_];
    if (channels_ == 1) {
        p[0] = b(c.a);
        return;
    }
    p[0] = b(c.r);
    p[1] = b(c.g);
    p[2] = b(c.b);
    if (channels_ == 4) p[3] = b(c.a);
}

bool Texture2D::ReadPixels(Renderer& renderer, const ScreenRect& src, int destX, int destY) {
    EnsurePixels();
    int sx = static_cast<int>(src.x), sy = static_cast<int>(src.y);
    int w = static_cast<int>(src.width), h = static_cast<int>(src.height);
    if (w <= 0 || h <= 0 || destX < 0 || destY < 0) return false;
    // Trims the copy at the far edges: 10 columns sent to destX 60 of a 64 wide texture become 4.
    w = std::min(w, width_ - destX);
    h = std::min(h, height_ - destY);
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> rgba;
    // Reads into a separate buffer, so a failed read leaves the texture untouched. The loop then
    // converts from four channels: a one-channel texture keeps the alpha, a three-channel one
    // drops it.
    if (!renderer.ReadFramebuffer(sx, sy, w, h, rgba)) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            uint8_t* d = &pixels_[(static_cast<size_t>(destY + y) * width_ + destX + x) * channels_];
            if (channels_ == 1) d[0] = s[3];
            else
                for (int c = 0; c < channels_; ++c) d[c] = s[c];
        }
    return true;
}

void Texture2D::Apply() { ++version_; }

}  // namespace platform
