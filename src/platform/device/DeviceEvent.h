#pragma once
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/Math.h"

namespace platform {

// What a window system tells the game, in its own terms (window points, origin at the top left). The SDL device
// translates SDL's events into these; the null device takes them from a driver. Both then feed the world the same way.
struct DeviceEvent {
    enum class Kind {
        PointerDown,  // a mouse button or finger went down at `position`
        PointerMove,
        PointerUp,
        KeyDown,      // `text` is the key name ("Escape", "Space", "P")
        KeyUp,
        Text,         // `text` was typed
        Focus,        // `on`: the window has the keyboard focus
        Minimized,    // `on`: the window is minimised
        Background,   // `on`: the app went to the background (phones)
        Resized,      // `position` is the new window size in points, `drawableSize` in pixels
        Quit,
    };
    // Pointer id of the mouse; fingers keep the ids the system gives them.
    static constexpr int64_t kMouse = std::numeric_limits<int64_t>::min();

    Kind kind = Kind::Quit;
    int64_t pointerId = kMouse;
    Vec2 position{0, 0};
    Vec2 drawableSize{0, 0};
    std::string text;
    bool on = false;

    static DeviceEvent Pointer(Kind kind, int64_t id, Vec2 windowPoint) {
        DeviceEvent e;
        e.kind = kind;
        e.pointerId = id;
        e.position = windowPoint;
        return e;
    }
    static DeviceEvent Key(Kind kind, std::string name) {
        DeviceEvent e;
        e.kind = kind;
        e.text = std::move(name);
        return e;
    }
    static DeviceEvent Typed(std::string text) { return Key(Kind::Text, std::move(text)); }
    static DeviceEvent State(Kind kind, bool on) {
        DeviceEvent e;
        e.kind = kind;
        e.on = on;
        return e;
    }
    static DeviceEvent Resize(Vec2 windowSize, Vec2 drawable) {
        DeviceEvent e;
        e.kind = Kind::Resized;
        e.position = windowSize;
        e.drawableSize = drawable;
        return e;
    }
    static DeviceEvent QuitRequest() { return DeviceEvent{}; }
};

}  // namespace platform
