/*
 * Reads a renderer's last frame back into memory and encodes it as a PNG file, logging the cause
 * of each failure.
 */
#include "platform/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace platform {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The cast comes first so that the whole product is computed in size_t rather than int. A 2x2
    // image needs 16 bytes; a larger vector passes and its tail is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Error("Screenshot: no pixels to write to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

bool SaveScreenshotPng(Renderer& renderer, const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgba, w, h)) {
        Log::Error("Screenshot: the renderer has no frame to read (null backend or nothing drawn yet)");
        return false;
    }
    return WritePng(path, w, h, rgba);
}

}  // namespace platform
