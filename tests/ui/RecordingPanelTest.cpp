// The recording overlay: a hand drawn at the touch, shown with chosen main panels.
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "ui/RecordingPanel.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {
const std::string kRecording = "Canvas/SafeArea/RecordingPanel";
}

// The overlay is no main panel itself; it appears and disappears with the panel that is current.
// The tests feed raw pointer events, one per frame, and compare the hand's position with the
// touch.
class RecordingPanelTest : public ShellTest {
protected:
    // The feed argument is a pointer to one of the input's member functions, so a single helper
    // covers down, move and up. The event is fed before the step, which lets the panel react
    // within the same call.
    void Input(void (platform::Input::*feed)(platform::Vec2), platform::Vec2 p) {
        world.input().BeginFrame();
        (world.input().*feed)(p);
        world.Step(kDt);
    }
    platform::SceneObject* Hand() { return Object(kRecording + "/Hand"); }
    // A nonzero Tutorial value makes the level open on gameplay, where the overlay is visible
    // without a press on the start area.
    void OpenOnGameplay() {
        prefs().SetFloat(Data::Version, 1);
        prefs().SetInt(Data::Tutorial, 1);
        LoadPanels();
    }
};

TEST_F(RecordingPanelTest, ShownWithGameplayAndGameOverOnly) {
    LoadPanels();
    EXPECT_FALSE(Shown(kRecording));  // start panel
    Press("Canvas/SafeArea/StartPanel/StartArea");
    EXPECT_TRUE(Shown(kRecording));
    // No frame runs between this call and the check, so the panels must switch within the call
    // itself.
    Game().GameOver();
    EXPECT_TRUE(Shown(kRecording));

    // Clears the objects for a second load, needed because the game-over panel is now current and
    // completion is to be tested from gameplay.
    TearDown();
    prefs().SetInt(Data::Tutorial, 1);
    LoadPanels();
    EXPECT_TRUE(Shown(kRecording));
    Game().LevelCompleted();
    EXPECT_FALSE(Shown(kRecording));
}

TEST_F(RecordingPanelTest, ATapShowsTheHandBesideTheTouchForThePressOnly) {
    OpenOnGameplay();
    ASSERT_TRUE(Shown(kRecording));
    EXPECT_FALSE(Hand()->activeSelf());
    Input(&platform::Input::FeedPointerDown, {300, 500});
    EXPECT_TRUE(Hand()->activeSelf());
    // The hand sits 40 to the right of the touch and 60 below it: (300, 500) gives (340, 440), and
    // the move to (310, 520) gives (350, 460).
    EXPECT_TRUE(platform::math::Approximately(Hand()->transform().position(), {340, 440, 0}));
    Input(&platform::Input::FeedPointerMove, {310, 520});
    EXPECT_TRUE(platform::math::Approximately(Hand()->transform().position(), {350, 460, 0}));
    Input(&platform::Input::FeedPointerUp, {310, 520});
    EXPECT_FALSE(Hand()->activeSelf());
}

TEST_F(RecordingPanelTest, AHandShownAlwaysFollowsThePointerAndSwapsItsPicture) {
    OpenOnGameplay();
    PanelOf<RecordingPanel>().showHandAlways = true;
    // The hand starts inactive, so the test switches it on itself; the flag then keeps it visible
    // after the release.
    Hand()->SetActive(true);
    // Moves with no press, yet the hand follows with the same offset: (100, 100) gives (140, 40).
    Input(&platform::Input::FeedPointerMove, {100, 100});
    EXPECT_TRUE(platform::math::Approximately(Hand()->transform().position(), {140, 40, 0}));
    auto* image = ComponentAt<platform::Image>(kRecording + "/Hand");
    Input(&platform::Input::FeedPointerDown, {120, 100});
    EXPECT_EQ(image->sprite()->name(), "HandTap");
    Input(&platform::Input::FeedPointerUp, {120, 100});
    EXPECT_EQ(image->sprite()->name(), "Hand");
    EXPECT_TRUE(Hand()->activeSelf());
}
