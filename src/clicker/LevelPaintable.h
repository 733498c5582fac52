#pragma once
// Paint data of a level (patterns, colours, pictures). Kept for content; no behaviour reads it.
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace platform {
class Sprite;
class Texture2D;
}  // namespace platform

class LevelPaintable : public platform::Asset {
public:
    static constexpr const char* kAssetClass = "LevelPaintable";
    const char* AssetClass() const override { return kAssetClass; }

    std::vector<const platform::Texture2D*> patternPaint;
    std::vector<platform::Color> PaintColors;
    std::vector<const platform::Texture2D*> paintableTexture;
    const platform::Sprite* fullVersion = nullptr;
    std::vector<const platform::Sprite*> allImages;
    std::vector<int> maxvalue;

    void Fields(platform::FieldVisitor& f) override;
};
