#pragma once
#include "platform/core/Math.h"

namespace platform {

// Screen-space rectangle in pixels, origin at the bottom left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// Size and safe area of the screen the game draws to; set by the device layer.
class Screen {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    float dpi() const { return dpi_; }
    // The part of the screen not covered by notches and system bars.
    const ScreenRect& safeArea() const { return safeArea_; }

    void Set(int width, int height, ScreenRect safeArea, float dpi = 160.0f) {
        width_ = width;
        height_ = height;
        safeArea_ = safeArea;
        dpi_ = dpi;
    }

private:
    int width_ = 540, height_ = 960;
    float dpi_ = 160.0f;
    ScreenRect safeArea_{0, 0, 540, 960};
};

}  // namespace platform
