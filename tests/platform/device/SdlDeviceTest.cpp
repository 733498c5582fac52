// The real device under SDL's offscreen video driver: a GL context with no display, fed with SDL events.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include "platform/core/World.h"
#include "platform/device/SdlDevice.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace platform;

namespace {

// Mesa's drivers keep (and, once unloaded, lose track of) allocations made while a context is created; they are not
// ours to free. Leak checking skips what is allocated while opening the device.
struct IgnoreDriverLeaks {
#if defined(__SANITIZE_ADDRESS__)
    IgnoreDriverLeaks() { __lsan_disable(); }
    ~IgnoreDriverLeaks() { __lsan_enable(); }
#else
    IgnoreDriverLeaks() {}  // user-provided, so the guard is not an unused variable
#endif
};

struct PauseProbe : Component {
    PR_COMPONENT(PauseProbe)
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
};

class SdlDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        DeviceOptions o;
        o.videoDriver = "offscreen";
        std::string error;
        {
            IgnoreDriverLeaks ignore;
            device = Device::Create(false, o, error);
        }
        if (!device) GTEST_SKIP() << "no offscreen GL here: " << error;
        device->Install(world);
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Frame() {
        world.input().BeginFrame();
        device->PollEvents(world);
        world.Step(1.0f / 60.0f);
    }
    World world;
    std::unique_ptr<Device> device;
};

TEST_F(SdlDeviceTest, OpensAPortraitWindowWithACoreContext) {
    EXPECT_TRUE(device->hasWindow());
    EXPECT_STREQ(device->backendName(), "sdl");
    EXPECT_EQ(world.screen().width(), 540);
    EXPECT_EQ(world.screen().height(), 960);
    using GetString = const unsigned char* (*)(unsigned);
    auto glGetString = reinterpret_cast<GetString>(device->GlProcAddress("glGetString"));
    ASSERT_NE(glGetString, nullptr);
    const char* version = reinterpret_cast<const char*>(glGetString(0x1F02));  // GL_VERSION
    ASSERT_NE(version, nullptr);
    int major = 0, minor = 0;
    ASSERT_EQ(std::sscanf(version, "%d.%d", &major, &minor), 2) << version;
    EXPECT_GE(major * 10 + minor, 33) << version;
    device->SwapBuffers();
}

TEST_F(SdlDeviceTest, SdlEventsBecomeInputPauseAndQuit) {
    auto& probe = world.CreateObject("probe").AddComponent<PauseProbe>();
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    Push(e);
    e.type = SDL_FINGERDOWN;  // a second finger: ignored
    e.tfinger.fingerId = 4;
    e.tfinger.x = 0.9f;
    Push(e);
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_p;
    Push(e);
    e.key.keysym.sym = SDLK_ESCAPE;
    Push(e);
    Frame();
    EXPECT_TRUE(world.input().GetPointerDown());
    EXPECT_NEAR(world.input().pointerPosition().x, 270, 0.01);
    EXPECT_NEAR(world.input().pointerPosition().y, 720, 0.01);
    EXPECT_TRUE(world.input().GetKeyDown("P"));
    EXPECT_TRUE(world.input().GetKeyDown("Escape"));

    SDL_zero(e);
    e.type = SDL_KEYDOWN;  // auto-repeat of a held key is not a new press
    e.key.repeat = 1;
    e.key.keysym.sym = SDLK_p;
    Push(e);
    SDL_zero(e);
    e.type = SDL_APP_WILLENTERBACKGROUND;
    Push(e);
    Frame();
    EXPECT_FALSE(world.input().GetKeyDown("P"));
    EXPECT_TRUE(world.input().GetPointerUp());  // the app lost the screen mid-touch
    EXPECT_EQ(probe.seen, std::vector<bool>{true});

    SDL_zero(e);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    Push(e);
    e.type = SDL_QUIT;
    Push(e);
    Frame();
    EXPECT_EQ(probe.seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(device->quitRequested());
}

TEST_F(SdlDeviceTest, MouseEventsSynthesisedFromTouchAreNotASecondPointer) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;
    Push(e);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_RIGHT;
    Push(e);
    Frame();
    EXPECT_FALSE(world.input().GetPointerDown());
    e.button.button = SDL_BUTTON_LEFT;
    Push(e);
    Frame();
    EXPECT_TRUE(world.input().GetPointerDown());
    EXPECT_NEAR(world.input().pointerPosition().y, 950, 0.01);
}

}  // namespace
