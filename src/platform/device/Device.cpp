/*
 * Picks the backend for a run and holds what backends share: screen size, window mapping, pause
 * state and the routing of events. Backends report size changes through SetWindowGeometry and hand
 * events to Dispatch, which passes them on to the pointer tracker, the input or the pause tracker.
 * screen_ and mapper_ change together, so pointer positions convert to the current screen size.
 */
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/device/NullDevice.h"
#ifdef __EMSCRIPTEN__
#include "platform/device/WebDevice.h"
#else
#include "platform/device/SdlDevice.h"
#endif

namespace platform {

std::unique_ptr<Device> Device::Create(bool headless, const DeviceOptions& options, std::string& error) {
    // The name is checked before the backend is chosen, so a headless run refuses an unknown
    // profile too. The result points into a static table, which lets the device keep a reference
    // to it.
    const DeviceProfile* profile = DeviceProfile::Find(options.profile);
    if (!profile) {
        error = "unknown device \"" + options.profile + "\"; known devices: " + DeviceProfile::KnownNames();
        return nullptr;
    }
    if (headless) return std::make_unique<NullDevice>(*profile, options);
#ifdef __EMSCRIPTEN__
    return WebDevice::Open(*profile, options, error);
#else
    return SdlDevice::Open(*profile, options, error);
#endif
}

Device::Device(const DeviceProfile& profile, DeviceOptions options)
    : profile_(profile),
      options_(std::move(options)),
      policy_(options_.deepLinkSchemes),
      pause_(options_.pauseOnFocusLoss) {
    const Vec2 window = DefaultWindowSize(profile_);
    // No real window size is known yet, so points and pixels are taken as equal; there is no world
    // to update either.
    SetWindowGeometry(window, window, nullptr);
}

Device::~Device() = default;

Vec2 Device::DefaultWindowSize(const DeviceProfile& p) {
    // The 1.0 keeps small profiles from being enlarged. The tablet, 1536 x 2048, gets min(1,
    // 0.352, 0.469) = 0.352 and so a 540 x 720 window.
    const float s = std::min({1.0f, 540.0f / static_cast<float>(p.width), 960.0f / static_cast<float>(p.height)});
    return {std::round(static_cast<float>(p.width) * s), std::round(static_cast<float>(p.height) * s)};
}

void Device::Install(World& world) {
    ApplyScreen(world);
    // Systems already in the world are kept, so one added beforehand takes precedence.
    if (!world.GetSystem<Application>()) world.EmplaceSystem<Application>(policy_, MakeLauncher());
    if (!world.GetSystem<Haptics>())
        world.EmplaceSystem<Haptics>(world, profile_.supportsHapticPatterns, MakeMotorFactory());
}

// A temporary Application applies the same policy without needing a world.
bool Device::OpenURL(const std::string& url) { return Application(policy_, MakeLauncher()).OpenURL(url); }

void Device::SetWindowGeometry(Vec2 windowPoints, Vec2 drawablePixels, World* world) {
    // The floor of 1 keeps a zero-sized drawable from giving the world an empty screen.
    screen_ = profile_.followsWindow ? Vec2{std::max(1.0f, drawablePixels.x), std::max(1.0f, drawablePixels.y)}
                                     : Vec2{static_cast<float>(profile_.width), static_cast<float>(profile_.height)};
    mapper_.Set(windowPoints, drawablePixels, screen_);
    if (world) ApplyScreen(*world);
}

void Device::ApplyScreen(World& world) const {
    const int w = static_cast<int>(screen_.x), h = static_cast<int>(screen_.y);
    if (profile_.followsWindow)
        world.screen().Set(w, h, ScreenRect{0, 0, screen_.x, screen_.y}, desktopDpi_);
    else
        world.screen().Set(w, h, profile_.safeArea(), profile_.dpi);
}

void Device::Dispatch(const DeviceEvent& e, World& world) {
    using K = DeviceEvent::Kind;
    Input& input = world.input();
    auto pause = [&](std::optional<bool> changed) {
        // Empty means the overall state did not change: minimising a window that already lost
        // focus sends no second pause.
        if (!changed) return;
        // A finger held when the app loses the screen is never released to us: lift it now.
        if (*changed) pointer_.Cancel(input);
        world.SendApplicationPause(*changed);
    };
    // This stands before the switch, so focus and resize events are dropped along with pointer and
    // key events.
    if (!deliversInput_ && e.kind != K::Quit) return;
    switch (e.kind) {
        case K::PointerDown: pointer_.Down(e.pointerId, mapper_.ToScreen(e.position), input); break;
        case K::PointerMove: pointer_.Move(e.pointerId, mapper_.ToScreen(e.position), input); break;
        case K::PointerUp: pointer_.Up(e.pointerId, mapper_.ToScreen(e.position), input); break;
        case K::KeyDown:
            if (!e.text.empty()) input.FeedKeyDown(e.text);
            break;
        case K::KeyUp:
            if (!e.text.empty()) input.FeedKeyUp(e.text);
            break;
        case K::Text: input.FeedText(e.text); break;
        case K::Focus: pause(pause_.SetFocused(e.on)); break;
        case K::Minimized: pause(pause_.SetMinimized(e.on)); break;
        case K::Background: pause(pause_.SetBackground(e.on)); break;
        case K::Resized: SetWindowGeometry(e.position, e.drawableSize, &world); break;
        case K::Quit: quit_ = true; break;
    }
}

}  // namespace platform
