#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/device/Device.h"

namespace platform {

// The device of the browser build: the page's canvas with a WebGL2 (GLES 3.0) context, sized to the page in device
// pixels (HiDPI) and kept to the profile's portrait aspect on a wide page; mouse and touch as the one pointer; keys
// by the same names as the desktop's; the page hidden or the window blurred pauses the app; links open in a new tab;
// the Vibration API where the browser has one. The browser presents the frame and paces the loop (WebMainLoop).
class WebDevice final : public Device {
public:
    // Nullptr with `error` set when the browser gives no WebGL2 context.
    static std::unique_ptr<Device> Open(const DeviceProfile& profile, const DeviceOptions& options,
                                        std::string& error);
    ~WebDevice() override;

    void PollEvents(World& world) override;
    double WaitForNextFrame(const World& world) override;
    const char* backendName() const override { return "web"; }
    bool hasWindow() const override { return true; }
    bool glesContext() const override { return true; }
    void* GlProcAddress(const char* name) const override;

    // Called from the page's event handlers: queued for the next PollEvents.
    void Push(DeviceEvent event) { queue_.push_back(std::move(event)); }
    void PageResized() { layoutDue_ = true; }
    // Canvas-relative CSS pixels of a point given in the page's client coordinates.
    Vec2 FromClient(double clientX, double clientY) const;

private:
    WebDevice(const DeviceProfile& profile, const DeviceOptions& options);
    bool Init(std::string& error);
    // Sizes the canvas to the page and hands the new geometry to the mapping (and the world, when given).
    void Layout(World* world);
    Application::Launcher MakeLauncher() const override;
    Haptics::MotorFactory MakeMotorFactory() const override;

    int context_ = 0;
    std::vector<DeviceEvent> queue_;
    bool layoutDue_ = false;
    double canvasLeft_ = 0, canvasTop_ = 0;
    double lastFrame_ = -1;  // ms, emscripten_get_now
};

}  // namespace platform
