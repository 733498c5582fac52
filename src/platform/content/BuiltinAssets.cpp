/*
 * Holds a process-wide list of non-owning asset pointers, so registered assets must outlive later
 * lookups; matches come back in registration order.
 */
#include "platform/content/BuiltinAssets.h"

namespace platform {
namespace {
std::vector<Asset*>& All() {
    static std::vector<Asset*> assets;
    return assets;
}
}  // namespace

void BuiltinAssets::Register(Asset& asset) { All().push_back(&asset); }

std::vector<Asset*> BuiltinAssets::Named(std::string_view name) {
    std::vector<Asset*> out;
    for (Asset* a : All())
        if (a->name() == name) out.push_back(a);
    return out;
}

}  // namespace platform
