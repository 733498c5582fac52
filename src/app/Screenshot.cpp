/*
 * Reads the renderer's pixels back and encodes them as a PNG, reporting either failure with the
 * path in front.
 */
#include "app/Screenshot.h"

#include <stb/stb_image_write.h>

#include <vector>

#include "platform/render/Renderer.h"

namespace app {

bool SaveScreenshot(platform::Renderer& renderer, const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgba, w, h) || w <= 0 || h <= 0) {
        error = path + ": no rendered frame to save (a screenshot needs a window or --headless with GL)";
        return false;
    }
    // Rows are tightly packed at four bytes per pixel: 100 pixels make a stride of 400.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = path + ": cannot write the PNG";
        return false;
    }
    return true;
}

}  // namespace app
