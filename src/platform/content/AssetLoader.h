#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"

namespace platform {

// Makes assets that are not JSON data assets (sprites from images, audio clips from WAV files, ...) for the asset
// database. Files with the given ending anywhere under the content sub-folder are assets of this loader; the asset's
// name is the file name without that ending ("audio/ui/Click.wav" is the asset "Click").
struct AssetLoader {
    std::string folder;      // sub-folder of the content root, searched with its sub-folders: "audio"
    std::string extension;   // file-name ending, dot included: ".wav"
    std::string assetClass;  // what it makes, for messages: "AudioClip"
    // Makes the asset from the file, or returns nullptr and says why in `error`.
    std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, std::string& error)> load;
};

}  // namespace platform
