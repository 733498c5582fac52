#pragma once
#include <string>

namespace platform {
class Renderer;
}

namespace app {
// Writes the last rendered frame to a PNG file; false with `error` set when there is no frame or the file fails.
bool SaveScreenshot(platform::Renderer& renderer, const std::string& path, std::string& error);
}  // namespace app
