// Vibrations: the setting gate, preset patterns or plain fallbacks, the repeating vibration, the pointer-over-UI test.
#include "framework/GameController.h"
#include "framework/Tovik.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/device/Haptics.h"
#include "platform/prefs/Prefs.h"
#include "support/WorldFixture.h"

using TovikSDK::Tovik;

namespace {
// The requests a world's haptics got, by name.
std::vector<std::string> Names(const platform::Haptics& h) {
    std::vector<std::string> out;
    for (const auto& r : h.requests()) out.push_back(r.name());
    return out;
}
}  // namespace

// Runs five operations against four settings, with and without pattern support: 40 cases, each
// expecting one request or none.
TEST(TovikTest, EveryOperationFollowsTheSettingAndTheDevice) {
    using Op = void (*)(platform::World&);
    struct Operation {
        const char* name;
        Op op;
        const char* preset;
        const char* fallback;
    };
    const Operation ops[] = {
        {"soft", &Tovik::VibrateSoft, "SoftImpact", "pop"},
        {"medium", &Tovik::VibrateMedium, "MediumImpact", "peek"},
        {"hard", &Tovik::VibrateHard, "HeavyImpact", "peek"},
        {"three times", &Tovik::VibrateThreeTimes, "Failure", "peek"},
        {"a type", [](platform::World& w) { Tovik::VibrateAType(w, 2); }, "HeavyImpact", "vibrate"},
    };
    // Only the exact text "Enabled" switches vibration on. The null entry leaves the key
    // unwritten, and "enabled" shows that case matters; both count as off.
    const char* settings[] = {"Enabled", "Disabled", nullptr, "enabled"};
    for (bool patterns : {true, false}) {
        for (const char* setting : settings) {
            for (const Operation& o : ops) {
                SCOPED_TRACE(std::string(o.name) + (patterns ? " with patterns, " : " without patterns, ") +
                             (setting ? setting : "no setting"));
                // A new world for each case keeps the requests of earlier operations out of the
                // comparison.
                platform::World world;
                world.EmplaceSystem<platform::Prefs>();
                auto& haptics = world.EmplaceSystem<platform::Haptics>(world, patterns);
                if (setting) platform::Prefs::Of(world).SetString("Vibration", setting);
                o.op(world);
                // The null check comes first because a std::string must not be built from null.
                // The conversion makes this a comparison of texts, not of pointers.
                bool on = setting && std::string(setting) == "Enabled";
                std::vector<std::string> expected;
                if (on) expected.push_back(patterns ? o.preset : o.fallback);
                EXPECT_EQ(Names(haptics), expected);
            }
        }
    }
}

TEST(TovikTest, NoHapticsNoVibrationAndAnUnknownTypeIsReported) {
    platform::World world;
    world.EmplaceSystem<platform::Prefs>();
    platform::Prefs::Of(world).SetString("Vibration", "Enabled");
    Tovik::VibrateHard(world);  // a world without haptics: nothing to do
    auto& haptics = world.EmplaceSystem<platform::Haptics>(world, true);
    // The setting is on and haptics are present by now, so the unknown type alone keeps the list
    // empty. Type 2 is a known one, as the table above shows.
    Tovik::VibrateAType(world, 7);
    EXPECT_TRUE(haptics.requests().empty());
    EXPECT_TRUE(platform::Log::Contains("Tovik.VibrateAType: no preset pattern 7"));
}

// A world with haptics that support patterns and the setting switched on. The repeating vibration
// is driven by the world's frames, 60 of them to a second.
class RepeatingVibrationTest : public testing_support::WorldTest {
protected:
    platform::Haptics* haptics = nullptr;
    void SetUp() override {
        world.EmplaceSystem<platform::Prefs>();
        // The preferences are in place before the controller is added, because it writes the
        // setting into them.
        haptics = &world.EmplaceSystem<platform::Haptics>(world, true);
        world.CreateObject("GameController").AddComponent<GameController>();  // writes "Vibration" = "Enabled"
    }
    void TearDown() override {
        // The repeating state is static in Tovik and would outlast this world, so it is stopped
        // while the world and its objects still exist.
        Tovik::VibrationPerSecond(world, false);
        for (platform::SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
    }
};

TEST_F(RepeatingVibrationTest, HardOncePerSecondUntilStopped) {
    Tovik::VibrationPerSecond(world, true, Tovik::VibrationState::Hard);
    EXPECT_EQ(Names(*haptics), std::vector<std::string>{"HeavyImpact"});  // at once
    // The first request came with the call itself, so the next is due on the 60th frame: 59 frames
    // add nothing, one more makes two, and another 120 make four.
    Frames(59);
    EXPECT_EQ(haptics->requests().size(), 1u);
    Frames(1);
    EXPECT_EQ(haptics->requests().size(), 2u);
    Frames(120);
    EXPECT_EQ(haptics->requests().size(), 4u);
    Tovik::VibrationPerSecond(world, false);
    EXPECT_FALSE(Tovik::vibrateBool);
    // Three seconds, enough for three more requests if the repeat were still running.
    Frames(180);
    EXPECT_EQ(haptics->requests().size(), 4u);
    for (const auto& n : Names(*haptics)) EXPECT_EQ(n, "HeavyImpact");
}

TEST_F(RepeatingVibrationTest, StartingAgainRestartsTheCycleAndPauseHoldsIt) {
    Tovik::VibrationPerSecond(world, true);  // soft by default
    Frames(30);
    // Half a second into the soft cycle, the new call vibrates at once and replaces it.
    Tovik::VibrationPerSecond(world, true, Tovik::VibrationState::Medium);
    EXPECT_EQ(Names(*haptics), (std::vector<std::string>{"SoftImpact", "MediumImpact"}));
    world.time().SetTimeScale(0);
    // The repeat counts scaled time, so five seconds' worth of frames at scale 0 bring it no
    // nearer.
    Frames(300);
    EXPECT_EQ(haptics->requests().size(), 2u);
    world.time().SetTimeScale(1);
    // One second brings exactly one request. Had the soft cycle survived beside the medium one,
    // both would have come due here and the count would be four.
    Frames(60);
    EXPECT_EQ(haptics->requests().size(), 3u);
}

TEST_F(RepeatingVibrationTest, EachRepeatStillAsksTheSetting) {
    Tovik::VibrationPerSecond(world, true);
    // The request made at the start has already gone out. The three repeats due in the next 180
    // frames find the setting off, so the count stays at one; asking just once at the start would
    // let them through.
    platform::Prefs::Of(world).SetString("Vibration", "Disabled");
    Frames(180);
    EXPECT_EQ(haptics->requests().size(), 1u);
}

TEST(TovikPointer, OverTheUIIsWhatTheCanvasHits) {
    platform::World world;
    world.screen().Set(1080, 1920, {0, 0, 1080, 1920});
    world.EmplaceSystem<platform::CanvasSystem>();
    platform::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    platform::SceneObject& button = world.CreateObject("Button", &canvas.transform());
    auto& rect = platform::RectTransform::Of(button);
    rect.SetSizeDelta({200, 200});
    button.AddComponent<platform::Image>();
    // The pointer is moved before the step, so that IsMouseOnUI, asked afterwards, answers for the
    // new point.
    auto frameAt = [&](platform::Vec2 p) {
        world.input().BeginFrame();
        world.input().FeedPointerMove(p);
        world.Step(1.0f / 60);
    };
    // The middle of the 1080 by 1920 screen, where the 200 by 200 button lies; (50, 50) is a
    // corner it does not reach.
    frameAt({540, 960});
    EXPECT_TRUE(Tovik::IsMouseOnUI(world));
    frameAt({50, 50});
    EXPECT_FALSE(Tovik::IsMouseOnUI(world));
}
