#include "platform/device/WebDevice.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/WebHapticMotor.h"
#include "platform/device/WebKeyNames.h"

namespace platform {

namespace {

constexpr const char* kCanvas = "#canvas";

// The part of the page the game may take: the page's #stage (below any message), else the whole window.
EM_JS(double, pr_page_width, (), {
    var stage = document.getElementById('stage');
    return stage ? stage.clientWidth : window.innerWidth;
});
EM_JS(double, pr_page_height, (), {
    var stage = document.getElementById('stage');
    return stage ? stage.clientHeight : window.innerHeight;
});
EM_JS(double, pr_canvas_left, (), { return Module['canvas'].getBoundingClientRect().left; });
EM_JS(double, pr_canvas_top, (), { return Module['canvas'].getBoundingClientRect().top; });
// noopener: the opened page cannot reach back into the game's.
EM_JS(void, pr_open_in_new_tab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer'); });

WebDevice& Of(void* userData) { return *static_cast<WebDevice*>(userData); }

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* userData) {
    WebDevice& device = Of(userData);
    // The main button only, as on the desktop.
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
    const DeviceEvent::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? DeviceEvent::Kind::PointerDown
                                   : type == EMSCRIPTEN_EVENT_MOUSEUP ? DeviceEvent::Kind::PointerUp
                                                                      : DeviceEvent::Kind::PointerMove;
    device.Push(DeviceEvent::Pointer(kind, DeviceEvent::kMouse, device.FromClient(e->clientX, e->clientY)));
    // A press on the canvas is the game's: no text selection, no drag of the page.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* userData) {
    WebDevice& device = Of(userData);
    const DeviceEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? DeviceEvent::Kind::PointerDown
                                   : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? DeviceEvent::Kind::PointerMove
                                                                        : DeviceEvent::Kind::PointerUp;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        device.Push(DeviceEvent::Pointer(kind, t.identifier, device.FromClient(t.clientX, t.clientY)));
    }
    // Handled here: the browser neither scrolls nor zooms the page, nor makes mouse events of the touch.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* userData) {
    WebDevice& device = Of(userData);
    if (e->repeat) return EM_FALSE;  // a held key is down once
    const std::string name = WebKeyName(e->key, e->code);
    if (!name.empty())
        device.Push(DeviceEvent::Key(type == EMSCRIPTEN_EVENT_KEYDOWN ? DeviceEvent::Kind::KeyDown
                                                                      : DeviceEvent::Kind::KeyUp,
                                     name));
    // Typed text for the input fields: a printable character without a shortcut modifier.
    const std::string_view key = e->key;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->ctrlKey && !e->metaKey && !key.empty() &&
        static_cast<unsigned char>(key[0]) >= 0x20 && (key.size() == 1 || static_cast<unsigned char>(key[0]) >= 0x80))
        device.Push(DeviceEvent::Typed(std::string(key)));
    // The browser keeps its own keys (reload, developer tools); Space and the arrows would scroll.
    return name == "Space" || name == "Up" || name == "Down" || name == "Left" || name == "Right" ? EM_TRUE
                                                                                                  : EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* userData) {
    Of(userData).Push(DeviceEvent::State(DeviceEvent::Kind::Focus, type == EMSCRIPTEN_EVENT_FOCUS));
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* userData) {
    // A hidden page is the browser's "background".
    Of(userData).Push(DeviceEvent::State(DeviceEvent::Kind::Background, e->hidden != 0));
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* userData) {
    Of(userData).PageResized();
    return EM_FALSE;
}

}  // namespace

WebDevice::WebDevice(const DeviceProfile& profile, const DeviceOptions& options) : Device(profile, options) {}

std::unique_ptr<Device> WebDevice::Open(const DeviceProfile& profile, const DeviceOptions& options,
                                        std::string& error) {
    std::unique_ptr<WebDevice> device(new WebDevice(profile, options));
    if (!device->Init(error)) return nullptr;
    return device;
}

bool WebDevice::Init(std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    // The renderer draws into its own target and copies it here: the page's buffer needs no depth or stencil.
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context_ <= 0) {
        error = "this browser gives no WebGL2 context: the game needs WebGL2";
        return false;
    }
    emscripten_webgl_make_context_current(context_);

    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
    // Moves and releases anywhere in the page: a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnResize);

    SetDesktopDpi(static_cast<float>(96.0 * emscripten_get_device_pixel_ratio()));
    Layout(nullptr);
    Log::Info(std::string("Device: ") + profile().name + " in the browser, WebGL2");
    return true;
}

WebDevice::~WebDevice() {
    emscripten_html5_remove_all_event_listeners();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebDevice::Layout(World* world) {
    const double pageW = std::max(1.0, pr_page_width()), pageH = std::max(1.0, pr_page_height());
    // The game is portrait: on a page wider than the phone's aspect it takes the page's height and that aspect,
    // centred; on a narrower page (a phone) it takes the whole page, or the emulated phone's aspect within it.
    const DeviceProfile& p = profile();
    const double aspect = p.followsWindow ? 540.0 / 960.0 : static_cast<double>(p.width) / p.height;
    double cssW = pageW, cssH = pageH;
    if (pageW / pageH > aspect) cssW = std::round(pageH * aspect);
    else if (!p.followsWindow) cssH = std::round(pageW / aspect);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int pixelsW = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int pixelsH = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    emscripten_set_element_css_size(kCanvas, cssW, cssH);
    emscripten_set_canvas_element_size(kCanvas, pixelsW, pixelsH);
    canvasLeft_ = pr_canvas_left();
    canvasTop_ = pr_canvas_top();
    SetDesktopDpi(static_cast<float>(96.0 * ratio));
    SetWindowGeometry({static_cast<float>(cssW), static_cast<float>(cssH)},
                      {static_cast<float>(pixelsW), static_cast<float>(pixelsH)}, world);
}

Vec2 WebDevice::FromClient(double clientX, double clientY) const {
    return {static_cast<float>(clientX - canvasLeft_), static_cast<float>(clientY - canvasTop_)};
}

void WebDevice::PollEvents(World& world) {
    if (layoutDue_) {
        layoutDue_ = false;
        Layout(&world);
    }
    // Events pushed while this batch is delivered wait for the next poll.
    std::vector<DeviceEvent> batch;
    batch.swap(queue_);
    for (const DeviceEvent& e : batch) Dispatch(e, world);
}

double WebDevice::WaitForNextFrame(const World& world) {
    // The browser calls the next frame when it is due: nothing to wait for, only the frame's length to measure.
    const double now = emscripten_get_now();
    const double frame = lastFrame_ < 0 ? 0 : (now - lastFrame_) / 1000.0;
    lastFrame_ = now;
    const int fps = world.time().targetFrameRate();
    return frame > 0 ? frame : 1.0 / (fps > 0 ? fps : 60);
}

void* WebDevice::GlProcAddress(const char* name) const { return emscripten_webgl_get_proc_address(name); }

Application::Launcher WebDevice::MakeLauncher() const {
    return [](const std::string& url) {
        pr_open_in_new_tab(url.c_str());
        return true;
    };
}

Haptics::MotorFactory WebDevice::MakeMotorFactory() const { return [] { return WebHapticMotor::Open(); }; }

}  // namespace platform
