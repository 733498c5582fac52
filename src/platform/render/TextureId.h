#pragma once
#include <cstdint>

namespace platform {

// Handle of a texture owned by the renderer; 0 is "no texture".
using TextureId = uint32_t;

}  // namespace platform
