/*
 * Feeds a windowless device with queued events, runs single frames and reads back the input,
 * screen and pause state that result. Use creates a device for a named profile and installs it
 * into the fixture's world; Push queues pointer events in window points, with y running down, and
 * Frame delivers them before stepping the world. Expected pointer positions are in screen pixels
 * with y running up, so the position checks cover both the scale and the flip.
 */
#include <gmock/gmock.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/device/NullDevice.h"
#include "support/WorldFixture.h"

using namespace platform;
using K = DeviceEvent::Kind;

namespace {

// Keeps each pause call in order, so a repeated call shows up as an extra entry.
struct PauseProbe : Component {
    PR_COMPONENT(PauseProbe)
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
};

class NullDeviceTest : public testing_support::WorldTest {
protected:
    // `profile` replaces whatever profile `options` carries. The static_cast below relies on
    // Create(true, ...) returning a NullDevice.
    void Use(const char* profile, DeviceOptions options = {}) {
        options.profile = profile;
        std::string error;
        auto d = Device::Create(true, options, error);
        ASSERT_TRUE(d) << error;
        device.reset(static_cast<NullDevice*>(d.release()));
        device->Install(world);
    }
    // One frame: clear last frame's input, deliver the queued events, step.
    void Frame() {
        // Clearing has to come before PollEvents: done after it, the new down and up flags would
        // be lost before Step and the checks could see them.
        world.input().BeginFrame();
        device->PollEvents(world);
        world.Step(kDt);
    }
    void Push(K kind, int64_t id, Vec2 windowPoint) { device->Push(DeviceEvent::Pointer(kind, id, windowPoint)); }
    // Down and up tell what happened during this frame, while held is the state after its last
    // event. A press and release in one frame therefore reads true, false, true.
    void ExpectPointer(bool down, bool held, bool up) {
        EXPECT_EQ(world.input().GetPointerDown(), down);
        EXPECT_EQ(world.input().GetPointer(), held);
        EXPECT_EQ(world.input().GetPointerUp(), up);
    }
    std::unique_ptr<NullDevice> device;
};

void ExpectNear(Vec2 got, Vec2 want, float tol = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

TEST_F(NullDeviceTest, ProfilesSetScreenSafeAreaAndDpi) {
    struct Case {
        const char* profile;
        int w, h;
        ScreenRect safe;
        float dpi;
    };
    // Safe areas are x, y, width and height from the bottom-left corner. For phone-tall, 102 +
    // 2289 = 2391, which leaves 102 pixels free at the bottom and 2532 - 2391 = 141 at the top.
    const Case cases[] = {
        {"desktop", 540, 960, {0, 0, 540, 960}, 96},
        {"phone", 1080, 1920, {0, 0, 1080, 1920}, 401},
        {"phone-notch", 1080, 2340, {0, 0, 1080, 2208}, 409},  // notch at the top: bottom-left origin keeps y 0
        {"phone-tall", 1170, 2532, {0, 102, 1170, 2289}, 460},
        {"tablet", 1536, 2048, {0, 0, 1536, 2008}, 264},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        Use(c.profile);
        const Screen& s = world.screen();
        EXPECT_EQ(s.width(), c.w);
        EXPECT_EQ(s.height(), c.h);
        EXPECT_FLOAT_EQ(s.safeArea().x, c.safe.x);
        EXPECT_FLOAT_EQ(s.safeArea().y, c.safe.y);
        EXPECT_FLOAT_EQ(s.safeArea().width, c.safe.width);
        EXPECT_FLOAT_EQ(s.safeArea().height, c.safe.height);
        EXPECT_FLOAT_EQ(s.dpi(), c.dpi);
    }
}

TEST_F(NullDeviceTest, UnknownProfileIsAnErrorNamingTheKnownOnes) {
    DeviceOptions o;
    o.profile = "phone-xl";
    std::string error;
    EXPECT_EQ(Device::Create(true, o, error), nullptr);
    EXPECT_THAT(error, testing::HasSubstr("unknown device \"phone-xl\""));
    EXPECT_THAT(error, testing::HasSubstr("phone-notch"));
}

TEST_F(NullDeviceTest, PhonesAreScaledDownToFitTheDefaultWindow) {
    EXPECT_EQ(Device::DefaultWindowSize(*DeviceProfile::Find("desktop")), Vec2(540, 960));
    EXPECT_EQ(Device::DefaultWindowSize(*DeviceProfile::Find("phone")), Vec2(540, 960));
    // Height is the tighter limit: 960 / 2340 is about 0.41, and 1080 times that rounds to 443.
    EXPECT_EQ(Device::DefaultWindowSize(*DeviceProfile::Find("phone-notch")), Vec2(443, 960));
    // Here width is the tighter limit: 540 / 1536 is about 0.352, and 2048 times that is 720.
    EXPECT_EQ(Device::DefaultWindowSize(*DeviceProfile::Find("tablet")), Vec2(540, 720));
}

TEST_F(NullDeviceTest, DownAndUpInOneFrameBothShowAndYIsFlipped) {
    Use("desktop");
    Push(K::PointerDown, DeviceEvent::kMouse, {100, 10});
    Push(K::PointerUp, DeviceEvent::kMouse, {120, 20});
    Frame();
    ExpectPointer(true, false, true);
    // The last event decides the position: y = 960 - 20 = 940.
    ExpectNear(world.input().pointerPosition(), {120, 940});
    Frame();
    ExpectPointer(false, false, false);
}

TEST_F(NullDeviceTest, PointerHeldOverFramesThenReleased) {
    Use("desktop");
    Push(K::PointerDown, 7, {0, 960});  // bottom-left corner of the window
    Frame();
    ExpectPointer(true, true, false);
    ExpectNear(world.input().pointerPosition(), {0, 0});
    Frame();
    ExpectPointer(false, true, false);
    // A move while the pointer is held changes its position without counting as a new press.
    Push(K::PointerMove, 7, {540, 0});
    Frame();
    ExpectPointer(false, true, false);
    ExpectNear(world.input().pointerPosition(), {540, 960});
    Push(K::PointerUp, 7, {270, 480});
    Frame();
    ExpectPointer(false, false, true);
    ExpectNear(world.input().pointerPosition(), {270, 480});
}

TEST_F(NullDeviceTest, EmulatedPhoneMapsWindowPointsToItsPixels) {
    Use("phone-notch");
    EXPECT_EQ(device->windowSize(), Vec2(443, 960));
    struct Case {
        Vec2 window, screen;
    };
    // The scale is 1080 / 443, about 2.44, across and 2340 / 960 = 2.4375 down. The window's
    // middle, y = 480, is 1170 pixels from the top and so also 2340 - 1170 = 1170 from the bottom.
    const Case cases[] = {
        {{221.5f, 480}, {540, 1170}},
        {{0, 0}, {0, 2340}},
        {{443, 960}, {1080, 0}},
    };
    for (const Case& c : cases) {
        Push(K::PointerMove, DeviceEvent::kMouse, c.window);
        Frame();
        ExpectNear(world.input().pointerPosition(), c.screen, 3.0f);  // one window point is 2.4 phone pixels
    }
}

TEST_F(NullDeviceTest, ExtraFingersAreIgnoredWithMultiTouchOff) {
    Use("phone");  // 540 x 960 window for 1080 x 1920 pixels
    world.input().SetMultiTouchEnabled(false);
    Push(K::PointerDown, 1, {100, 100});
    Frame();
    ExpectPointer(true, true, false);
    const Vec2 first = world.input().pointerPosition();

    // A second finger comes and goes while the first holds the pointer.
    Push(K::PointerDown, 2, {400, 800});
    Push(K::PointerMove, 2, {410, 810});
    Push(K::PointerUp, 2, {410, 810});
    Frame();
    ExpectPointer(false, true, false);
    // Compared exactly, since events of the second finger must not touch the position at all.
    EXPECT_EQ(world.input().pointerPosition(), first);

    // A third finger lands, then the first lifts: the third stays ignored even though it is still down.
    Push(K::PointerDown, 3, {300, 300});
    Push(K::PointerUp, 1, {110, 100});
    Frame();
    ExpectPointer(false, false, true);
    // The first finger's release still moves the pointer: x = 110 * 2 = 220 and y = 1920 - 100 * 2
    // = 1720.
    ExpectNear(world.input().pointerPosition(), {220, 1720});
    Push(K::PointerMove, 3, {320, 300});
    Push(K::PointerUp, 3, {320, 300});
    Frame();
    ExpectPointer(false, false, false);

    // The next finger to land owns the pointer again.
    Push(K::PointerDown, 4, {270, 480});
    Frame();
    ExpectPointer(true, true, false);
    ExpectNear(world.input().pointerPosition(), {540, 960});
}

TEST_F(NullDeviceTest, MouseHoverMovesThePointerButNotWhileAFingerHoldsIt) {
    Use("desktop");
    Push(K::PointerMove, DeviceEvent::kMouse, {10, 950});
    Frame();
    ExpectPointer(false, false, false);
    ExpectNear(world.input().pointerPosition(), {10, 10});
    Push(K::PointerDown, 5, {200, 480});
    // Finger 5 landed first and owns the pointer, so the mouse's whole press, move and release in
    // the same frame is dropped. If its release got through, the pointer would read as up and no
    // longer held.
    Push(K::PointerDown, DeviceEvent::kMouse, {20, 20});
    Push(K::PointerMove, DeviceEvent::kMouse, {30, 30});
    Push(K::PointerUp, DeviceEvent::kMouse, {30, 30});
    Frame();
    ExpectPointer(true, true, false);
    ExpectNear(world.input().pointerPosition(), {200, 480});
}

TEST_F(NullDeviceTest, KeysAndText) {
    Use("desktop");
    device->Push(DeviceEvent::Key(K::KeyDown, "Space"));
    device->Push(DeviceEvent::Typed("ab"));
    Frame();
    EXPECT_TRUE(world.input().GetKeyDown("Space"));
    EXPECT_TRUE(world.input().GetKey("Space"));
    EXPECT_EQ(world.input().textInput(), "ab");
    device->Push(DeviceEvent::Key(K::KeyUp, "Space"));
    Frame();
    EXPECT_TRUE(world.input().GetKeyUp("Space"));
    EXPECT_FALSE(world.input().GetKey("Space"));
    // Typed text belongs to the frame that delivered it and does not carry over into the next.
    EXPECT_EQ(world.input().textInput(), "");
}

TEST_F(NullDeviceTest, PauseReachesComponentsOncePerChange) {
    Use("desktop");
    auto& probe = world.CreateObject("probe").AddComponent<PauseProbe>();
    struct Step {
        K kind;
        bool on;
        std::vector<bool> seen;  // all pause calls so far
    };
    // Lost focus, minimizing and background are separate reasons to pause. The app is paused while
    // at least one holds, and components are called only when that combined result changes. In the
    // last three rows focus goes and comes back while Background still holds, so the next call is
    // the false sent when Background ends.
    const Step steps[] = {
        {K::Focus, false, {true}},
        {K::Minimized, true, {true}},  // already paused
        {K::Minimized, false, {true}},  // restored but still without focus
        {K::Focus, true, {true, false}},
        {K::Background, true, {true, false, true}},
        {K::Focus, false, {true, false, true}},
        {K::Focus, true, {true, false, true}},
        {K::Background, false, {true, false, true, false}},
    };
    for (const Step& s : steps) {
        device->Push(DeviceEvent::State(s.kind, s.on));
        Frame();
        EXPECT_EQ(probe.seen, s.seen);
        // back() is valid on each row because the first step already records a pause.
        EXPECT_EQ(device->paused(), s.seen.back());
    }
}

TEST_F(NullDeviceTest, FocusLossCanBeLeftUnpaused) {
    DeviceOptions o;
    o.pauseOnFocusLoss = false;
    Use("desktop", o);
    auto& probe = world.CreateObject("probe").AddComponent<PauseProbe>();
    device->Push(DeviceEvent::State(K::Focus, false));
    Frame();
    EXPECT_TRUE(probe.seen.empty());
    // The option removes only focus loss as a reason to pause; minimizing still counts.
    device->Push(DeviceEvent::State(K::Minimized, true));
    Frame();
    EXPECT_EQ(probe.seen, std::vector<bool>{true});
}

TEST_F(NullDeviceTest, PausingLiftsAHeldPointer) {
    Use("desktop");
    Push(K::PointerDown, 1, {100, 460});
    Frame();
    // The device lifts the pointer itself, at its last position (y = 960 - 460 = 500), so the game
    // does not resume with a touch still held.
    device->Push(DeviceEvent::State(K::Background, true));
    Frame();
    ExpectPointer(false, false, true);
    ExpectNear(world.input().pointerPosition(), {100, 500});
    // The finger's own release arrives late and changes nothing.
    Push(K::PointerUp, 1, {100, 460});
    device->Push(DeviceEvent::State(K::Background, false));
    Frame();
    ExpectPointer(false, false, false);
}

TEST_F(NullDeviceTest, DesktopScreenFollowsTheWindowDrawable) {
    Use("desktop");
    // The first pair is the window in points, the second its drawable in pixels, here 2 pixels per
    // point. The desktop profile takes the drawable as its screen, so the point (300, 250) becomes
    // x = 600 and y = 2000 - 500 = 1500.
    device->Push(DeviceEvent::Resize({600, 1000}, {1200, 2000}));  // a HiDPI window
    Frame();
    EXPECT_EQ(world.screen().width(), 1200);
    EXPECT_EQ(world.screen().height(), 2000);
    EXPECT_FLOAT_EQ(world.screen().safeArea().height, 2000);
    EXPECT_EQ(device->viewport().width, 1200);
    Push(K::PointerMove, DeviceEvent::kMouse, {300, 250});
    Frame();
    ExpectNear(world.input().pointerPosition(), {600, 1500});
}

TEST_F(NullDeviceTest, PhoneInAWideWindowIsCentredBetweenBars) {
    Use("phone");
    device->Push(DeviceEvent::Resize({1000, 960}, {1000, 960}));
    Frame();
    EXPECT_EQ(world.screen().width(), 1080);  // the phone keeps its pixels
    // Height limits the scale to 960 / 1920 = 0.5, so the phone is 540 points wide and the
    // remaining 460 are split into two bars of 230. Pointer positions are measured from the
    // viewport's edge: x = 770 gives (770 - 230) * 2 = 1080.
    const auto& v = device->viewport();
    EXPECT_EQ(v.width, 540);
    EXPECT_EQ(v.height, 960);
    EXPECT_EQ(v.x, 230);
    EXPECT_EQ(v.y, 0);
    Push(K::PointerMove, DeviceEvent::kMouse, {230, 960});  // bottom-left corner of the phone
    Frame();
    ExpectNear(world.input().pointerPosition(), {0, 0});
    Push(K::PointerMove, DeviceEvent::kMouse, {770, 0});  // top-right corner
    Frame();
    ExpectNear(world.input().pointerPosition(), {1080, 1920});
}

TEST_F(NullDeviceTest, QuitRequest) {
    Use("desktop");
    EXPECT_FALSE(device->quitRequested());
    // Quitting is only a flag for the caller to read; the frame that delivers the request still
    // steps the world.
    device->Push(DeviceEvent::QuitRequest());
    Frame();
    EXPECT_TRUE(device->quitRequested());
}

TEST_F(NullDeviceTest, InstallAddsServicesWithTheProfilesHapticSupport) {
    Use("phone-small");
    ASSERT_NE(world.GetSystem<Application>(), nullptr);
    ASSERT_NE(world.GetSystem<Haptics>(), nullptr);
    // phone-small and phone-notch must give different answers, which shows that the flag follows
    // the profile and is not a fixed value.
    EXPECT_FALSE(world.GetSystem<Haptics>()->SupportsHapticPatterns());
    EXPECT_FALSE(world.GetSystem<Haptics>()->hasMotor());

    World other;
    NullDevice notch(*DeviceProfile::Find("phone-notch"));
    notch.Install(other);
    EXPECT_TRUE(other.GetSystem<Haptics>()->SupportsHapticPatterns());
}

}  // namespace
