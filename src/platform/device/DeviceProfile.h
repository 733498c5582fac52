#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Screen.h"

namespace platform {

// A screen the game can run on: the desktop window itself, or a phone emulated in it (--device NAME).
struct DeviceProfile {
    const char* name;
    int width, height;  // pixels, portrait
    // Parts of the screen covered by notches, status and gesture bars, in pixels.
    int insetTop, insetBottom, insetLeft, insetRight;
    float dpi;
    // Whether the system offers preset haptic patterns; without them the game falls back to plain vibrations.
    bool supportsHapticPatterns;
    // The desktop profile: the screen is the window's drawable, whatever size the user makes it.
    bool followsWindow;

    // Bottom-left origin, like every screen point of the game.
    ScreenRect safeArea() const;

    static const DeviceProfile& Desktop();
    // Nullptr when there is no profile of that name.
    static const DeviceProfile* Find(std::string_view name);
    static std::span<const DeviceProfile> All();
    // "desktop, phone, ..." for messages.
    static std::string KnownNames();
};

}  // namespace platform
