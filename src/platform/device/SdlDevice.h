#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/device/Device.h"
#include "platform/device/FrameLimiter.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

// The desktop (and phone) device on SDL2: a resizable portrait window with an OpenGL 3.3 core context, vsync,
// mouse and touch as the pointer, keys by SDL key name, pause on minimise, focus loss and background, links through
// the system's handler, rumble where the machine has a haptic device.
class SdlDevice final : public Device {
public:
    // Nullptr with `error` set when SDL, the window or the GL context cannot be made.
    static std::unique_ptr<Device> Open(const DeviceProfile& profile, const DeviceOptions& options,
                                        std::string& error);
    ~SdlDevice() override;

    void PollEvents(World& world) override;
    void SwapBuffers() override;
    double WaitForNextFrame(const World& world) override;
    const char* backendName() const override { return "sdl"; }
    bool hasWindow() const override { return true; }
    void* GlProcAddress(const char* name) const override;

    // Whether the driver accepted vsync; without it the frame limiter paces the loop.
    bool vsyncActive() const { return vsync_; }
    const char* videoDriver() const;
    SDL_Window* window() const { return window_; }
    void* glContext() const { return gl_; }
    // Sees every SDL event before the game (a developer overlay); returning true keeps it from the game.
    void SetEventHook(std::function<bool(const SDL_Event&)> hook) { hook_ = std::move(hook); }

private:
    SdlDevice(const DeviceProfile& profile, const DeviceOptions& options);
    bool Init(std::string& error);
    void Handle(const SDL_Event& event, World& world);
    void RefreshGeometry(World* world);
    Application::Launcher MakeLauncher() const override;
    Haptics::MotorFactory MakeMotorFactory() const override;

    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool vsync_ = false;
    bool sdlStarted_ = false;
    FrameLimiter limiter_;
    std::function<bool(const SDL_Event&)> hook_;
};

}  // namespace platform
