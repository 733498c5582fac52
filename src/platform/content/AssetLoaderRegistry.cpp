/*
 * Keeps the loaders in a function-local static, built on first use, so registrars running during
 * static initialization find it ready.
 */
#include "platform/content/AssetLoaderRegistry.h"

namespace platform {

namespace {
std::vector<AssetLoader>& Loaders() {
    static std::vector<AssetLoader> loaders;
    return loaders;
}
}  // namespace

void AssetLoaderRegistry::Register(AssetLoader loader) { Loaders().push_back(std::move(loader)); }
const std::vector<AssetLoader>& AssetLoaderRegistry::All() { return Loaders(); }

}  // namespace platform
