#pragma once
// Loaders that modules register for every asset database of the process, next to their asset classes:
//   PR_REGISTER_ASSET_LOADER(AudioClipLoader, "audio", ".wav", "AudioClip", &AudioClip::LoadWav);
// (Libraries that register loaders must be linked whole, like those that register classes.)
// A loader that needs run-time state (a device, a renderer) is added to one database with AssetDatabase::AddLoader.
#include <vector>

#include "platform/content/AssetLoader.h"

namespace platform {

class AssetLoaderRegistry {
public:
    static void Register(AssetLoader loader);
    static const std::vector<AssetLoader>& All();
};

namespace detail {
struct AssetLoaderRegistrar {
    explicit AssetLoaderRegistrar(AssetLoader loader) { AssetLoaderRegistry::Register(std::move(loader)); }
};
}  // namespace detail

#define PR_REGISTER_ASSET_LOADER(Id, Folder, Extension, AssetClass, LoadFn) \
    static const ::platform::detail::AssetLoaderRegistrar prAssetLoaderReg_##Id(  \
        ::platform::AssetLoader{Folder, Extension, AssetClass, LoadFn})

}  // namespace platform
