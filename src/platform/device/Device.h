#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceEvent.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/Haptics.h"
#include "platform/device/PauseTracker.h"
#include "platform/device/PointerMapper.h"
#include "platform/device/PointerTracker.h"

namespace platform {

class World;

// The machine the game runs on: window and GL context, pointer and keys, app pause, links, haptics, frame pacing.
// SdlDevice is the real one (WebDevice in the browser build); NullDevice stands in for headless runs and tests. Both turn their events into world
// input the same way (Dispatch).
//
// Main loop, per frame:
//   world.input().BeginFrame();  device.PollEvents(world);  (scripted input);  world.Step(dt);
//   device.SwapBuffers();  dt = device.WaitForNextFrame(world);       until device.quitRequested()
// The device must outlive the world it was installed in (the world's Haptics may hold its rumble motor).
class Device {
public:
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // SdlDevice (WebDevice in the browser), or NullDevice when headless; nullptr with `error` set when the profile is unknown or no window opens.
    static std::unique_ptr<Device> Create(bool headless, const DeviceOptions& options, std::string& error);

    // Sets the world's screen and adds its Application and Haptics systems. Call once, before the first frame.
    void Install(World& world);

    // Feeds the events that arrived since the last call into world.input() and delivers app pause and resume
    // (World::SendApplicationPause). Does not clear last frame's input: call Input::BeginFrame first.
    virtual void PollEvents(World& world) = 0;
    // Shows the frame the renderer drew (nothing without a window).
    virtual void SwapBuffers() {}
    // Paces the loop to the world's target frame rate when vsync does not, and returns the length of the frame
    // that just ended (seconds, for the next World::Step; one frame at the target rate on the first call). The null
    // device never waits and returns its fixed step.
    virtual double WaitForNextFrame(const World& world) = 0;

    virtual const char* backendName() const = 0;
    virtual bool hasWindow() const { return false; }
    // Whether the window's GL context is GLES 3.0 (the browser's WebGL2) rather than OpenGL 3.3 core.
    virtual bool glesContext() const { return false; }
    // GL function lookup for the renderer while the device's context is current; nullptr without a context.
    virtual void* GlProcAddress(const char* name) const { return nullptr; }

    // Same rules as Application::OpenURL.
    bool OpenURL(const std::string& url);
    // Set by closing the window, the system's quit request, or RequestQuit.
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }
    bool paused() const { return pause_.paused(); }
    bool focused() const { return pause_.focused(); }
    // Off while a replay is watched in the window: the game then gets no input from the device but the quit.
    void SetDeliversInput(bool on) { deliversInput_ = on; }

    const DeviceProfile& profile() const { return profile_; }
    const DeviceOptions& options() const { return options_; }
    // Screen size in pixels as the game sees it.
    Vec2 screenSize() const { return screen_; }
    // Where the screen is drawn in the window's drawable (glViewport); the rest is bars.
    const PointerMapper::Viewport& viewport() const { return mapper_.viewport(); }
    // Window size in points that shows the profile whole at the default window size (540 x 960 at most).
    static Vec2 DefaultWindowSize(const DeviceProfile& profile);

protected:
    Device(const DeviceProfile& profile, DeviceOptions options);

    void Dispatch(const DeviceEvent& event, World& world);
    // The window's size changed (or was first known); updates the mapping and, for the desktop profile, the screen.
    void SetWindowGeometry(Vec2 windowPoints, Vec2 drawablePixels, World* world);
    void SetDesktopDpi(float dpi) { desktopDpi_ = dpi; }
    // Hands an allowed link to the platform (called only with links the policy allows).
    virtual Application::Launcher MakeLauncher() const = 0;
    virtual Haptics::MotorFactory MakeMotorFactory() const { return {}; }

private:
    void ApplyScreen(World& world) const;

    const DeviceProfile& profile_;
    DeviceOptions options_;
    UrlPolicy policy_;
    PointerMapper mapper_;
    PointerTracker pointer_;
    PauseTracker pause_;
    Vec2 screen_{0, 0};
    float desktopDpi_ = 96.0f;
    bool quit_ = false;
    bool deliversInput_ = true;
};

}  // namespace platform
