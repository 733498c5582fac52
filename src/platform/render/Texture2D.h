#pragma once
// A texture the renderer uploads on first use: pixels made in code, drawn by a generator, or read back from the
// screen. Rows run bottom to top. The GPU copy follows `Apply()`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Screen.h"

namespace platform {

class Renderer;

enum class TextureGenerator { None, Solid, Stripes, Gradient, Checker, SoftDisc, Ring };

class Texture2D : public Asset {
public:
    static constexpr const char* kAssetClass = "Texture2D";
    const char* AssetClass() const override { return kAssetClass; }
    // Content: {"class": "Texture2D", "fields": {"generator": "Stripes", "width": 64, "height": 64,
    //           "color1": [1, 1, 1, 1], "color2": [0.2, 0.2, 0.2, 1], "count": 4, "vertical": false}}
    void Fields(FieldVisitor& f) override;

    Texture2D();
    Texture2D(int width, int height, int channels = 4, bool filterLinear = true);
    ~Texture2D() override;

    static std::unique_ptr<Texture2D> Generate(TextureGenerator generator, int width, int height, Color color1,
                                               Color color2, int count = 4, bool vertical = false);

    int width() const;
    int height() const;
    int channels() const { return channels_; }  // 1, 3 or 4
    bool filterLinear() const { return filterLinear_; }
    const std::vector<uint8_t>& pixels() const;
    std::vector<uint8_t>& mutablePixels();
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    // Copies a rectangle of what the renderer has drawn so far this frame (pixels, origin bottom-left) to (destX,
    // destY). False on the null backend or for a rectangle outside the screen; the texture is then unchanged.
    bool ReadPixels(Renderer& renderer, const ScreenRect& source, int destX, int destY);
    // Sends changed pixels to the GPU on next use.
    void Apply();

    uint64_t serial() const { return serial_; }
    uint32_t version() const { return version_; }

    // Content fields
    TextureGenerator generator = TextureGenerator::None;
    int fieldWidth = 64, fieldHeight = 64;
    Color color1 = Color::White();
    Color color2 = Color(0.8f, 0.8f, 0.8f, 1);
    int count = 4;
    bool vertical = false;

private:
    void EnsurePixels() const;
    int width_ = 0, height_ = 0;
    int channels_ = 4;
    bool filterLinear_ = true;
    mutable std::vector<uint8_t> pixels_;
    mutable bool generated_ = false;
    uint64_t serial_;
    uint32_t version_ = 1;
};

}  // namespace platform

PR_ENUM_NAMES(platform::TextureGenerator, {"None", 0}, {"Solid", 1}, {"Stripes", 2}, {"Gradient", 3},
              {"Checker", 4}, {"SoftDisc", 5}, {"Ring", 6});
