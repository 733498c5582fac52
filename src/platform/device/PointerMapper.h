#pragma once
#include "platform/core/Math.h"

namespace platform {

// Where the game's screen sits in the window and how window points map to screen pixels. An emulated phone keeps
// its own pixel size and aspect: it is scaled to fit the window's drawable and centred, with bars on the sides.
class PointerMapper {
public:
    struct Viewport {
        int x = 0, y = 0, width = 0, height = 0;  // drawable pixels, origin at the bottom left (as GL wants it)
    };

    // windowSize: window points (what mouse and touch report); drawableSize: pixels of the GL drawable;
    // screenSize: pixels the game sees.
    void Set(Vec2 windowSize, Vec2 drawableSize, Vec2 screenSize);

    const Viewport& viewport() const { return viewport_; }
    // Window point (top-left origin) to screen pixels (bottom-left origin). Points outside the viewport map
    // outside the screen rather than being clamped, as on a desktop where the mouse leaves the window.
    Vec2 ToScreen(Vec2 windowPoint) const;

private:
    Vec2 window_{1, 1}, drawable_{1, 1}, screen_{1, 1};
    Viewport viewport_;
};

}  // namespace platform
