/*
 * Fits the game's screen into the window's drawable and converts window points back to screen
 * pixels. Set must run first, since ToScreen relies on the sizes and viewport it stores.
 */
#include "platform/device/PointerMapper.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Zero, negative, infinite and NaN sizes become 1, so later divisions stay defined.
float Positive(float v) { return v > 0 && std::isfinite(v) ? v : 1.0f; }
}  // namespace

void PointerMapper::Set(Vec2 windowSize, Vec2 drawableSize, Vec2 screenSize) {
    window_ = {Positive(windowSize.x), Positive(windowSize.y)};
    drawable_ = {Positive(drawableSize.x), Positive(drawableSize.y)};
    screen_ = {Positive(screenSize.x), Positive(screenSize.y)};
    // The tighter axis decides: a 1080 x 1920 screen in a 1000 x 960 drawable gets 0.5, a 540 x
    // 960 viewport and x = 230.
    const float s = std::min(drawable_.x / screen_.x, drawable_.y / screen_.y);
    viewport_.width = std::max(1, static_cast<int>(std::lround(screen_.x * s)));
    viewport_.height = std::max(1, static_cast<int>(std::lround(screen_.y * s)));
    viewport_.x = static_cast<int>(drawable_.x - viewport_.width) / 2;
    viewport_.y = static_cast<int>(drawable_.y - viewport_.height) / 2;
}

Vec2 PointerMapper::ToScreen(Vec2 p) const {
    // Window points to drawable pixels (HiDPI windows have more pixels than points), still top-left origin.
    const float px = p.x * drawable_.x / window_.x;
    const float py = p.y * drawable_.y / window_.y;
    // The viewport's top edge, measured from the drawable's top.
    const float top = drawable_.y - static_cast<float>(viewport_.y + viewport_.height);
    // Dividing by the rounded viewport size, not the scale, makes its edges land exactly on the
    // screen's edges.
    const float sx = (px - static_cast<float>(viewport_.x)) * screen_.x / static_cast<float>(viewport_.width);
    const float sy = screen_.y - (py - top) * screen_.y / static_cast<float>(viewport_.height);
    return {sx, sy};
}

}  // namespace platform
