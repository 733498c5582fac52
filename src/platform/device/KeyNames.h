#pragma once
#include <string_view>

namespace platform {

// Whether a key name is one the device layer delivers, spelt exactly as it delivers it ("Escape", "P", "Space",
// "Return"): input scripts refuse other names, which no key press could ever match.
bool IsKeyName(std::string_view name);

}  // namespace platform
