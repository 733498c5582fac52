/*
 * Supplies RGBA pixels from a file, a drawn shape, or another sprite, and makes them only when
 * asked. The getters for size, pixels and key first follow whole-picture sources through Origin to
 * the sprite that holds the pixels, then call its Refresh, which crops or draws if its inputs have
 * changed since the last time. The results live in mutable members, so these const getters do
 * write. Each redraw or crop raises version_, which changes contentKey and so tells users of the
 * picture, including sprites that crop from it, to fetch it again.
 */
#include "platform/canvas/Sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "platform/content/AssetLoaderRegistry.h"
#include "platform/core/Fields.h"
#include "platform/core/Registry.h"

namespace platform {

PR_REGISTER_ASSET(Sprite);

namespace {
std::unique_ptr<Asset> LoadSpriteFile(const std::filesystem::path& file, std::string& error) {
    return Sprite::LoadImageFile(file, error);
}
}  // namespace

// Pictures under content/sprites/ are sprites named by their file: "sprites/hud/Coin.png" is "Coin".
PR_REGISTER_ASSET_LOADER(SpriteLoader, "sprites", ".png", "Sprite", &LoadSpriteFile);

namespace {
uint64_t NextSpriteId() {
    // Starts at 1 because contentKey returns 0 when no origin is found.
    static uint64_t next = 1;
    return next++;
}
constexpr int kMaxShapeSize = 2048;
}  // namespace

Sprite::Sprite() : id_(NextSpriteId()) {}
Sprite::~Sprite() = default;

void Sprite::Fields(FieldVisitor& f) {
    f("shape", shape_);
    f("size", size_);
    f("cornerRadius", cornerRadius_);
    f("border", border_);
    f("pixelsPerUnit", pixelsPerUnit_);
    f("source", source_);
    f("region", region_);
}

std::unique_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    auto s = std::make_unique<Sprite>();
    s->SetName(std::move(name));
    // The buffer must match exactly: 2 x 3 pixels need 24 bytes. Otherwise the sprite is still
    // returned, but empty, and ownPixels_ keeps it from being drawn as a shape.
    if (width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4) {
        s->width_ = width;
        s->height_ = height;
        s->pixels_ = std::move(rgba);
    }
    s->ownPixels_ = true;
    return s;
}

std::unique_ptr<Sprite> Sprite::FromShape(std::string name, SpriteShape shape, int width, int height, float cornerRadius) {
    auto s = std::make_unique<Sprite>();
    s->SetName(std::move(name));
    s->shape_ = shape;
    s->size_ = {static_cast<float>(width), static_cast<float>(height)};
    s->cornerRadius_ = cornerRadius;
    return s;
}

std::unique_ptr<Sprite> Sprite::LoadImageFile(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file holds; the row arithmetic below relies
    // on it.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "cannot read image " + file.string() + ": " + (why ? why : "unknown reason");
        return nullptr;
    }
    // stb_image rows run top to bottom; sprites keep screen order (bottom row first).
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row)
        std::memcpy(&rgba[static_cast<size_t>(h - 1 - row) * w * 4], data + static_cast<size_t>(row) * w * 4,
                    static_cast<size_t>(w) * 4);
    stbi_image_free(data);
    return FromPixels(file.stem().string(), w, h, std::move(rgba));
}

bool Sprite::crops() const { return source_ && region_.z > 0 && region_.w > 0; }

void Sprite::Crop() const {
    // Origin stops at a sprite that crops, so its depth limit cannot catch a loop of crops. Asking
    // the source for its pixels would come back here without end.
    if (refreshing_) return;  // a loop of sources: nothing to show
    refreshing_ = true;
    const std::vector<uint8_t>& src = source_->pixels();
    const int sw = source_->width(), sh = source_->height();
    const uint64_t key = source_->contentKey();
    refreshing_ = false;
    // The key covers both which sprite is the origin and the state of its pixels, so an equal key
    // and region mean that the earlier crop still holds.
    if (key == croppedFrom_ && region_ == croppedRegion_) return;
    // Recorded before the checks below, so a region that yields nothing is not tried again until
    // the source or region changes.
    croppedFrom_ = key;
    croppedRegion_ = region_;
    ++version_;
    // The region in the source's pixels (origin bottom left), kept inside it.
    const int x0 = std::clamp(static_cast<int>(region_.x), 0, sw), y0 = std::clamp(static_cast<int>(region_.y), 0, sh);
    // The lower bound x0 keeps the width from going negative. A region from x 90 and 20 wide, in a
    // source 100 wide, gives 90 to 100, so 10 columns.
    const int x1 = std::clamp(static_cast<int>(region_.x + region_.z), x0, sw);
    const int y1 = std::clamp(static_cast<int>(region_.y + region_.w), y0, sh);
    width_ = x1 - x0;
    height_ = y1 - y0;
    pixels_.clear();
    if (width_ <= 0 || height_ <= 0 || src.size() < static_cast<size_t>(sw) * sh * 4) {
        width_ = height_ = 0;
        return;
    }
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    for (int row = 0; row < height_; ++row)
        std::memcpy(&pixels_[static_cast<size_t>(row) * width_ * 4], &src[(static_cast<size_t>(y0 + row) * sw + x0) * 4],
                    static_cast<size_t>(width_) * 4);
}

void Sprite::Refresh() const {
    if (crops()) return Crop();
    ShapeJob job;
    // The same two steps a caller can run apart, drawing on another thread between PendingShape
    // and TakeDrawn.
    if (PendingShape(job)) TakeDrawn(job, sprite_shapes::Draw(job.shape, job.width, job.height, job.cornerRadius));
}

bool Sprite::PendingShape(ShapeJob& job) const {
    const Sprite* o = Origin();
    if (!o || o->crops() || o->ownPixels_ || o->shape_ == SpriteShape::None) return false;
    if (o->drawnShape_ == o->shape_ && o->drawnSize_ == o->size_ && o->drawnRadius_ == o->cornerRadius_ &&
        !o->pixels_.empty())
        return false;
    job.sprite = o;
    job.shape = o->shape_;
    // Fractions are cut off, then the side is held to 1..2048: 0.5 becomes 1 and 3000 becomes
    // 2048.
    job.width = std::clamp(static_cast<int>(o->size_.x), 1, kMaxShapeSize);
    job.height = std::clamp(static_cast<int>(o->size_.y), 1, kMaxShapeSize);
    job.cornerRadius = o->cornerRadius_;
    return true;
}

void Sprite::TakeDrawn(const ShapeJob& job, std::vector<uint8_t> pixels) {
    const Sprite& s = *job.sprite;
    s.width_ = job.width;
    s.height_ = job.height;
    s.pixels_ = std::move(pixels);
    s.drawnShape_ = job.shape;
    // Keeps the size as set, not the clamped job size, because PendingShape compares with size_.
    // With 2048 stored for a size of 3000, the shape would be drawn again on every read.
    s.drawnSize_ = s.size_;
    s.drawnRadius_ = job.cornerRadius;
    ++s.version_;
}

const Sprite* Sprite::Origin() const {
    // The sprite whose pixels this one shows; a chain of sources that loops shows nothing.
    const Sprite* s = this;
    // Looks at 16 sprites at most, this one included; a longer chain counts as a loop.
    for (int depth = 0; depth < 16; ++depth) {
        if (!s->source_ || s->crops()) return s;
        s = s->source_;
    }
    return nullptr;
}

int Sprite::width() const {
    const Sprite* o = Origin();
    if (!o) return 0;
    o->Refresh();
    return o->width_;
}

int Sprite::height() const {
    const Sprite* o = Origin();
    if (!o) return 0;
    o->Refresh();
    return o->height_;
}

const std::vector<uint8_t>& Sprite::pixels() const {
    static const std::vector<uint8_t> kNone;
    const Sprite* o = Origin();
    if (!o) return kNone;
    o->Refresh();
    return o->pixels_;
}

Vec4 Sprite::border() const {
    if (border_ != Vec4(0) || source_) return border_;  // a borrowed picture keeps this sprite's own border
    if (shape_ == SpriteShape::RoundedRect) {
        // Brings width_ and height_ up to date before they are read directly below.
        Refresh();
        float r = std::clamp(cornerRadius_, 0.0f, std::min(width_, height_) * 0.5f);
        // One pixel beyond the corner, but at most half the shorter side so opposite borders
        // cannot overlap: radius 32 gives 33 on a 128 square and 32 on a 64 square.
        float b = std::min(std::ceil(r) + 1, std::min(width_, height_) * 0.5f);
        return Vec4(b);
    }
    return border_;
}

uint64_t Sprite::contentKey() const {
    const Sprite* o = Origin();
    if (!o) return 0;
    // Must come before version_ is read, since it may raise it. Sprites that borrow a whole
    // picture return their origin's key and so count as the same picture.
    o->Refresh();
    return (o->id_ << 20) ^ o->version_;
}

}  // namespace platform
