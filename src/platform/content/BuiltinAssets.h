#pragma once
// Assets an engine module makes in code for every content root (the built-in shaders): found by name after the
// root's own files, so content can name them like its own assets.
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"

namespace platform {

class BuiltinAssets {
public:
    static void Register(Asset& asset);
    static std::vector<Asset*> Named(std::string_view name);
};

}  // namespace platform
