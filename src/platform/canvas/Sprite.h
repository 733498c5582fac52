#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/SpriteShape.h"
#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace platform {

// A picture for images: RGBA pixels (rows bottom to top) from a PNG file (content/sprites/**/<name>.png), drawn in
// code from a shape, or borrowed from another sprite (`source`), whole or a region of it (x, y, width, height in
// its pixels from the bottom left: one picture of a sheet), with a border of its own. The border (pixels: left,
// bottom, right, top) is what a sliced image keeps unstretched; rounded rectangles get their corner radius as border
// unless one is given.
class Sprite : public Asset {
public:
    static constexpr const char* kAssetClass = "Sprite";
    const char* AssetClass() const override { return kAssetClass; }
    // Content: {"class": "Sprite", "fields": {"shape": "RoundedRect", "size": [128, 128], "cornerRadius": 32}}
    // or {"source": "panel", "border": [20, 20, 20, 20]} to slice a picture loaded from a PNG.
    void Fields(FieldVisitor& f) override;

    Sprite();
    ~Sprite() override;

    static std::unique_ptr<Sprite> FromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba);
    static std::unique_ptr<Sprite> FromShape(std::string name, SpriteShape shape, int width, int height,
                                             float cornerRadius = 0);
    // Reads a PNG (or any format stb_image reads); nullptr with the reason in `error`.
    static std::unique_ptr<Sprite> LoadImageFile(const std::filesystem::path& file, std::string& error);

    int width() const;
    int height() const;
    // Empty when the sprite has no picture (a sprite without shape, file or source).
    const std::vector<uint8_t>& pixels() const;
    Vec4 border() const;
    float pixelsPerUnit() const { return pixelsPerUnit_ > 0 ? pixelsPerUnit_ : 100.0f; }
    SpriteShape shape() const { return shape_; }

    // Unique per sprite and per change of its pixels: how the atlas knows it holds the current picture.
    uint64_t contentKey() const;

    // A shape whose pixels are still to be drawn, so that they can be drawn elsewhere (on another thread) and handed
    // back: `sprite` is the one that holds them (this one, or the one it borrows from).
    struct ShapeJob {
        const Sprite* sprite = nullptr;
        SpriteShape shape = SpriteShape::None;
        int width = 0, height = 0;
        float cornerRadius = 0;
    };
    // False when the pixels need no drawing (drawn already, from a file, cropped, or no shape).
    bool PendingShape(ShapeJob& job) const;
    // The pixels sprite_shapes::Draw made for `job`: the sprite holds them as if it had drawn them.
    static void TakeDrawn(const ShapeJob& job, std::vector<uint8_t> pixels);

    void SetBorder(Vec4 border) { border_ = border; }
    void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu; }

private:
    void Refresh() const;
    bool crops() const;
    void Crop() const;
    const Sprite* Origin() const;

    // Editor-set
    SpriteShape shape_ = SpriteShape::None;
    Vec2 size_{128, 128};
    float cornerRadius_ = 24;
    Vec4 border_{0, 0, 0, 0};
    float pixelsPerUnit_ = 100;
    Sprite* source_ = nullptr;
    Vec4 region_{0, 0, 0, 0};

    // Picture (own pixels for files and pixel sprites; drawn on demand for shapes)
    bool ownPixels_ = false;
    mutable int width_ = 0, height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    mutable SpriteShape drawnShape_ = SpriteShape::None;
    mutable Vec2 drawnSize_{0, 0};
    mutable float drawnRadius_ = -1;
    mutable uint32_t version_ = 0;
    mutable uint64_t croppedFrom_ = 0;
    mutable Vec4 croppedRegion_{0, 0, 0, 0};
    mutable bool refreshing_ = false;
    uint64_t id_;
};

}  // namespace platform
