#pragma once
#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

namespace platform {
class Sprite;
}

// Pictures of two buttons kept together for the scenes; no component reads it.
class SpriteManager : public platform::Asset {
public:
    static constexpr const char* kAssetClass = "SpriteManager";
    const char* AssetClass() const override { return kAssetClass; }
    void Fields(platform::FieldVisitor& f) override;

    platform::Sprite* reloadButton = nullptr;
    platform::Sprite* settingsButton = nullptr;
};
