#include "platform/device/SdlDevice.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/SdlHapticMotor.h"

namespace platform {

namespace {

// LeakSanitizer checks at exit, after SDL has unloaded the GL driver: the driver's own leaks would show up as
// "<unknown module>" and could not be told from ours. Under the address sanitizer every library loaded by then stays
// mapped to the end, so the report names the driver's libraries and the suppressions (cmake/lsan.supp) match them.
void PinLoadedLibraries() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

double NowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}
void SleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }
}  // namespace

SdlDevice::SdlDevice(const DeviceProfile& profile, const DeviceOptions& options)
    : Device(profile, options), limiter_(NowSeconds, SleepSeconds) {}

std::unique_ptr<Device> SdlDevice::Open(const DeviceProfile& profile, const DeviceOptions& options,
                                        std::string& error) {
    std::unique_ptr<SdlDevice> device(new SdlDevice(profile, options));
    if (!device->Init(error)) return nullptr;
    return device;
}

bool SdlDevice::Init(std::string& error) {
    if (!options().videoDriver.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, options().videoDriver.c_str(), SDL_HINT_OVERRIDE);
    // One pointer model for both: touches do not pose as the mouse nor the mouse as a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn into the renderer's own target and only copied to the window: its buffer needs no depth or
    // stencil (on software GL they would be a screen-sized allocation each).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // An emulated phone is shown whole: shrink the window further if the display is small. Offscreen and dummy
    // drivers have no real display to fit.
    Vec2 size = DefaultWindowSize(profile());
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_Rect usable;
    if (driver != "offscreen" && driver != "dummy" && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        const float s = std::min({1.0f, 0.95f * static_cast<float>(usable.w) / size.x,
                                  0.95f * static_cast<float>(usable.h) / size.y});
        size = {std::max(1.0f, std::round(size.x * s)), std::max(1.0f, std::round(size.y * s))};
    }
    window_ = SDL_CreateWindow(options().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(size.x), static_cast<int>(size.y),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    vsync_ = options().vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options().vsync) SDL_GL_SetSwapInterval(0);

    float dpi = 0;
    if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(window_)), &dpi, nullptr, nullptr) == 0 && dpi > 0)
        SetDesktopDpi(dpi);
    RefreshGeometry(nullptr);
    Log::Info(std::string("Device: ") + profile().name + " on SDL " + SDL_GetCurrentVideoDriver() +
              (vsync_ ? ", vsync" : ", no vsync"));
    return true;
}

SdlDevice::~SdlDevice() {
    PinLoadedLibraries();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

const char* SdlDevice::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void SdlDevice::RefreshGeometry(World* world) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
        dw = ww;
        dh = wh;
    }
    SetWindowGeometry({static_cast<float>(ww), static_cast<float>(wh)},
                      {static_cast<float>(dw), static_cast<float>(dh)}, world);
}

void SdlDevice::PollEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (hook_ && hook_(e)) continue;
        Handle(e, world);
    }
}

void SdlDevice::Handle(const SDL_Event& e, World& world) {
    using K = DeviceEvent::Kind;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    auto finger = [&](K kind) {
        // Touch positions come normalised over the window.
        const Vec2 p{e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh)};
        Dispatch(DeviceEvent::Pointer(kind, static_cast<int64_t>(e.tfinger.fingerId), p), world);
    };
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: Dispatch(DeviceEvent::QuitRequest(), world); break;
        case SDL_APP_WILLENTERBACKGROUND: Dispatch(DeviceEvent::State(K::Background, true), world); break;
        case SDL_APP_DIDENTERFOREGROUND: Dispatch(DeviceEvent::State(K::Background, false), world); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: Dispatch(DeviceEvent::State(K::Focus, true), world); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: Dispatch(DeviceEvent::State(K::Focus, false), world); break;
                case SDL_WINDOWEVENT_MINIMIZED: Dispatch(DeviceEvent::State(K::Minimized, true), world); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: Dispatch(DeviceEvent::State(K::Minimized, false), world); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: RefreshGeometry(&world); break;
                case SDL_WINDOWEVENT_CLOSE: Dispatch(DeviceEvent::QuitRequest(), world); break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Dispatch(DeviceEvent::Pointer(e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp,
                                          DeviceEvent::kMouse,
                                          {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}),
                     world);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Dispatch(DeviceEvent::Pointer(K::PointerMove, DeviceEvent::kMouse,
                                          {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}),
                     world);
            break;
        case SDL_FINGERDOWN: finger(K::PointerDown); break;
        case SDL_FINGERMOTION: finger(K::PointerMove); break;
        case SDL_FINGERUP: finger(K::PointerUp); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;  // a held key is down once
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            if (!name || !*name) break;
            Dispatch(DeviceEvent::Key(e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, name), world);
            break;
        }
        case SDL_TEXTINPUT: Dispatch(DeviceEvent::Typed(e.text.text), world); break;
        default: break;
    }
}

void SdlDevice::SwapBuffers() { SDL_GL_SwapWindow(window_); }

double SdlDevice::WaitForNextFrame(const World& world) {
    const int fps = world.time().targetFrameRate();
    const double frame = limiter_.EndFrame(fps, vsync_);
    // The first call has no previous frame to measure: assume one frame at the target rate.
    return frame > 0 ? frame : 1.0 / (fps > 0 ? fps : 60);
}

void* SdlDevice::GlProcAddress(const char* name) const { return SDL_GL_GetProcAddress(name); }

Application::Launcher SdlDevice::MakeLauncher() const {
    return [](const std::string& url) {
        // SDL hands the link to the desktop's opener (or the phone's intent system) directly, never to a shell.
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Log::Warning(std::string("Open URL failed: ") + SDL_GetError());
        return false;
    };
}

Haptics::MotorFactory SdlDevice::MakeMotorFactory() const { return [] { return SdlHapticMotor::Open(); }; }

}  // namespace platform
