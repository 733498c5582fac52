#pragma once
#include <vector>

#include "platform/device/Device.h"

namespace platform {

// The device of headless runs and tests: no window, the screen of its profile, a virtual window of the size the SDL
// device would open (Device::DefaultWindowSize), and events pushed by a driver instead of a window system.
// Links are logged ("Open URL: <url>") and opened nowhere; nothing vibrates.
class NullDevice final : public Device {
public:
    explicit NullDevice(const DeviceProfile& profile = DeviceProfile::Desktop(), DeviceOptions options = {});

    // Queues an event for the next PollEvents, in window points like a real window would report.
    void Push(DeviceEvent event) { queue_.push_back(std::move(event)); }
    Vec2 windowSize() const { return window_; }

    void PollEvents(World& world) override;
    double WaitForNextFrame(const World&) override { return options().nullFrameTime; }
    const char* backendName() const override { return "null"; }

private:
    Application::Launcher MakeLauncher() const override;

    std::vector<DeviceEvent> queue_;
    Vec2 window_;
};

}  // namespace platform
