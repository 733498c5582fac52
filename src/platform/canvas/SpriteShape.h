#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace platform {

// Pictures the game draws in code rather than loading: panels and buttons (rounded rectangles, sliced by their
// corner radius), discs, and the icons of the HUD and settings. Icons are white (tint them with the image colour)
// except the coin and the hand, which carry their own colours.
enum class SpriteShape {
    None,
    RoundedRect,
    Circle,
    Ring,
    Coin,
    Hand,
    SoundOn,
    SoundOff,
    VibrationOn,
    VibrationOff,
    Pause,
    Play,
    Retry,
    Settings,
};

namespace sprite_shapes {
// RGBA pixels, rows bottom to top, antialiased. `cornerRadius` (pixels) is used by RoundedRect.
std::vector<uint8_t> Draw(SpriteShape shape, int width, int height, float cornerRadius);
// The same picture with the shape evaluated at every pixel (Draw evaluates it only near its edges): slow, the
// reference Draw is held to.
std::vector<uint8_t> DrawEveryPixel(SpriteShape shape, int width, int height, float cornerRadius);
}  // namespace sprite_shapes

}  // namespace platform

PR_ENUM_NAMES(platform::SpriteShape, {"None", 0}, {"RoundedRect", 1}, {"Circle", 2}, {"Ring", 3}, {"Coin", 4},
              {"Hand", 5}, {"SoundOn", 6}, {"SoundOff", 7}, {"VibrationOn", 8}, {"VibrationOff", 9}, {"Pause", 10},
              {"Play", 11}, {"Retry", 12}, {"Settings", 13});
