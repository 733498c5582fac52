#pragma once
#include <cstdint>

namespace platform {

// Process-wide counter for ids that GPU caches key on (meshes, textures, renderers); never reused.
uint64_t NextRenderSerial();

}  // namespace platform
