// The start panel, the play button and the tutorial overlay.
#include "framework/EventController.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/Template.h"
#include "platform/render/Camera.h"
#include "ui/ModeSignals.h"
#include "ui/GamePlayPanel.h"
#include "ui/PlayButtonController.h"
#include "ui/ShellFixture.h"
#include "ui/StartPanel.h"
#include "ui/TutorialPanel.h"

using namespace shell_test;

namespace {
// Ends in a slash so that child names can be appended.
const std::string kStart = "Canvas/SafeArea/StartPanel/";

// Collects event notes from plain static functions, which cannot reach a test's local variables.
// The list lives as long as the process, so a test has to clear it before use.
std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
}
}  // namespace

class StartPanelTest : public ShellTest {};

// Amounts from a thousand up are shortened to one decimal and a K: 1500 reads "1.5K", and
// collecting 600 makes 2100, shown as "2.1K". The second text is checked without running a frame,
// so the event must refresh it directly.
TEST_F(StartPanelTest, FirstStartShowsLevelOneAndTheFormattedWallet) {
    prefs().SetFloat(Data::Version, 1);
    prefs().SetFloat(Data::TotalCurrency, 1500);
    LoadPanels();
    EXPECT_EQ(TextAt(kStart + "Level"), "Level 1");
    EXPECT_EQ(TextAt(kStart + "Wallet/Amount"), "1.5K");
    EXPECT_TRUE(Shown(kStart + "Wallet"));
    EXPECT_TRUE(Shown(kStart + "SettingsButton"));
    EXPECT_FALSE(Shown(kStart + "DeveloperPageButton"));  // its flag is off

    Game().SetCollectable(600);  // the wallet event refreshes the text
    EXPECT_EQ(TextAt(kStart + "Wallet/Amount"), "2.1K");
}

// Each note records which panel is current when its event fires. OnGameStart must come while
// StartPanel is still current, and OnLevelStarted only once GamePlayPanel has taken over, so
// listeners can rely on that order.
TEST_F(StartPanelTest, TouchingTheStartAreaStartsTheLevelInOrder) {
    LoadPanels();
    // A static pointer, because member functions of a local struct cannot use the test's automatic
    // variables or its fixture.
    static platform::World* w;
    w = &world;
    Order().clear();
    struct Notes {
        static void GameStart() { Order().push_back("OnGameStart on " + UiQueries::CurrentPanelClassName(*w)); }
        static void LevelStarted() { Order().push_back("OnLevelStarted on " + UiQueries::CurrentPanelClassName(*w)); }
    };
    StartPanel::OnGameStart.Subscribe(&Notes::GameStart);
    StartPanel::OnLevelStarted.Subscribe(&Notes::LevelStarted);
    // The area reacts to the touch going down, not to its release.
    auto* area = Object(kStart + "StartArea");
    ASSERT_NE(area, nullptr);
    // The middle of the fixture's 1080 by 1920 screen. No release is fed afterwards, so a start
    // area that waited for one would fail the checks below.
    platform::Vec2 centre(540, 960);
    world.input().BeginFrame();
    world.input().FeedPointerDown(centre);
    world.Step(kDt);
    EXPECT_EQ(Current(), "GamePlayPanel");
    EXPECT_EQ(Order(), (std::vector<std::string>{"OnGameStart on StartPanel", "OnLevelStarted on GamePlayPanel"}));
    EXPECT_FALSE(Shown("Canvas/SafeArea/StartPanel"));
    // This switch leaves no history, so going back from gameplay cannot reopen the start panel.
    EXPECT_TRUE(PanelManager::instance()->_history.empty());
    // The events are static and outlive the test, while the notes read a world that is destroyed
    // with it, so they must not stay subscribed.
    StartPanel::OnGameStart.Unsubscribe(&Notes::GameStart);
    StartPanel::OnLevelStarted.Unsubscribe(&Notes::LevelStarted);
}

TEST_F(StartPanelTest, DeveloperPageButtonOpensThePageOverTheStartPanel) {
    // A scene of its own: the start panel with its developer flag on and a developer page to open.
    const char* scene = R"({"objects": [
        {"id": "devPage", "name": "DeveloperPage", "active": false},
        {"id": "canvas", "name": "Canvas", "components": [
            {"class": "Canvas"}, {"class": "RectTransform"},
            {"class": "PanelManager", "fields": {"_panels": ["start", "play"]}}],
         "children": [
            {"template": "StartPanel", "id": "start", "overrides": {".": {"components": {"StartPanel": {
                "activateDeveloperPage": true, "variableManager": "devPage"}}}}},
            {"template": "GamePlayPanel", "id": "play"}]}]})";
    // This scene has no SafeArea object, so its paths run straight from Canvas to the panel.
    ASSERT_TRUE(platform::SceneLoader::LoadText(world, *db, scene, "scenes/dev.json"));
    Frames(1);
    EXPECT_TRUE(Shown("Canvas/StartPanel/DeveloperPageButton"));
    Press("Canvas/StartPanel/DeveloperPageButton");
    // The page is a root object outside the manager's panel list. Opening it only activates it,
    // and the current panel stays as it was.
    EXPECT_TRUE(Object("DeveloperPage")->activeSelf());
    EXPECT_EQ(Current(), "StartPanel");
    EXPECT_TRUE(Shown("Canvas/StartPanel"));
}

// Adds a play button instance to the panel scene and counts its presses. The button is hidden by a
// press and shown again by either of two events, one of which also depends on the tutorial step.
class PlayButtonTest : public ShellTest {
protected:
    PlayButtonController* play = nullptr;
    int presses = 0;
    // Subscribers are plain functions, so Count reaches the running test's own counter through
    // this pointer, which SetUp redirects for each test.
    static inline int* counter = nullptr;
    static void Count() { ++*counter; }

    void SetUp() override {
        // Comes first, since it creates the scene manager and the asset database that the
        // following lines use.
        ShellTest::SetUp();
        LoadPanels();
        auto* tmpl = db->Load<platform::Template>("PlayButton");
        ASSERT_NE(tmpl, nullptr);
        // Parented to the canvas, which gives the instance the path "Canvas/PlayButton" used by
        // the tests.
        platform::SceneObject* o = platform::Instantiate(world, *tmpl, &Object("Canvas")->transform());
        ASSERT_NE(o, nullptr);
        play = o->GetComponent<PlayButtonController>();
        counter = &presses;
        PlayButtonController::OnPlayButtonPressed.Subscribe(&Count);
        // Gives the new object a frame to start before a test touches it.
        Frames(1);
    }
    void TearDown() override {
        // The event is static, so a subscription left behind would make Count write through a
        // pointer to a destroyed fixture.
        PlayButtonController::OnPlayButtonPressed.Unsubscribe(&Count);
        ShellTest::TearDown();
    }
    // Visibility here is the enabled state of the components, not of the object. Image and button
    // must agree: a hidden picture with a live button would still take taps.
    bool Visible() {
        auto* image = play->sceneObject().GetComponent<platform::Image>();
        auto* button = play->sceneObject().GetComponent<platform::Button>();
        EXPECT_EQ(image->enabled(), button->enabled());
        return image->enabled();
    }
};

TEST_F(PlayButtonTest, OnePressHidesItUntilSomethingShowsItAgain) {
    ASSERT_TRUE(Visible());
    Press("Canvas/PlayButton");
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(Visible());
    // Calls the query directly because Press would report a failure when the tap finds no target,
    // and here that is the expected result.
    UiQueries::PressUiElement(world, "Canvas/PlayButton");  // the button no longer takes the tap
    EXPECT_EQ(presses, 1);

    ModeSignals::OnPlayButtonActive.Raise();  // the runner's view is ready
    EXPECT_TRUE(Visible());
    Press("Canvas/PlayButton");
    EXPECT_EQ(presses, 2);
}

TEST_F(PlayButtonTest, AnActivationAtTutorialStepOneLeavesItHidden) {
    const std::pair<int, bool> table[] = {{0, true}, {1, false}, {2, true}, {5, true}, {6, true}};
    for (auto [step, shown] : table) {
        // Hides the button before every row, so a true result can come only from the event.
        // Without it, step 1 would find the button still visible from step 0.
        play->OnPlayButtonDeactivated();
        prefs().SetInt(Data::Tutorial, step);
        TutorialPanel::OnPlayButtonActivated.Raise();
        EXPECT_EQ(Visible(), shown) << "step " << step;
    }
}

// Builds its own small scene with a camera, two rings, a brush and three stand-alone buttons, with
// no panel manager. Hints are started by calling the tutorial's methods, and the tests then run
// frames until the hand has moved and compare its position.
class TutorialTest : public ShellTest {
protected:
    TutorialPanel* tutorial = nullptr;

    void SetUp() override {
        ShellTest::SetUp();
        const char* scene = R"({"objects": [
            {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "components": [{"class": "Camera"}],
             "transform": {"position": [0, 0, -10]}},
            {"id": "ringA", "name": "RingA", "transform": {"position": [-2, 1, 0]}},
            {"id": "ringB", "name": "RingB", "transform": {"position": [2, 1, 0]}},
            {"id": "brush", "name": "Brush", "transform": {"position": [0, 3, 0]}},
            {"id": "canvas", "name": "Canvas", "components": [{"class": "Canvas"}, {"class": "RectTransform"}],
             "children": [
                {"id": "addRing", "name": "AddRing", "components": [{"class": "RectTransform", "fields": {
                    "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5], "anchoredPosition": [200, 300]}}]},
                {"id": "speed", "name": "Speed", "components": [{"class": "RectTransform", "fields": {
                    "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5], "anchoredPosition": [540, 300]}}]},
                {"id": "play", "name": "Play", "components": [{"class": "RectTransform", "fields": {
                    "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5], "anchoredPosition": [540, 600]}}]},
                {"template": "TutorialPanel", "id": "tutorial", "overrides": {".": {"components": {"TutorialPanel": {
                    "addRingButton": "addRing", "upgradeSpeedButton": "speed", "playButton": "play", "brush": "brush"}}}}}]}]})";
        ASSERT_TRUE(platform::SceneLoader::LoadText(world, *db, scene, "scenes/tutorial.json"));
        Frames(1);
        // Fetched after the first frame, so the tests receive an overlay that has already started.
        tutorial = TutorialPanel::instance();
        ASSERT_NE(tutorial, nullptr);
    }
    platform::Vec3 Hand() { return tutorial->handImage->transform().position(); }
    platform::Vec3 At(const char* name) { return Object(std::string("Canvas/") + name)->transform().position(); }
    std::string Hint() { return TextAt("Canvas/TutorialPanel/Hint"); }
};

TEST_F(TutorialTest, TheHandStartsUnderTheAddRingButton) {
    // The hand is placed 50 units below the button by the frame run in SetUp, with no further
    // movement to wait for.
    EXPECT_TRUE(platform::math::Approximately(Hand(), At("AddRing") - platform::Vec3(0, 50, 0)));
}

TEST_F(TutorialTest, SpeedHintThenPlayHint) {
    tutorial->UpgradeSpeed();
    EXPECT_EQ(Hint(), "Increase the speed of the ring");
    // The hand glides to its target, so its position counts only after the movement: 0.6 s comes
    // to 36 frames.
    Seconds(0.6f);
    EXPECT_TRUE(platform::math::Approximately(Hand(), At("Speed") - platform::Vec3(0, 50, 0)));

    int activations = 0;
    // A static pointer again, as the local struct's function cannot use the automatic variable
    // activations.
    static int* count;
    count = &activations;
    struct On { static void Activated() { ++*count; } };
    TutorialPanel::OnPlayButtonActivated.Subscribe(&On::Activated);
    tutorial->PlayButton();
    // Removed straight after the call, because the subscriber writes to a local variable of this
    // test.
    TutorialPanel::OnPlayButtonActivated.Unsubscribe(&On::Activated);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(prefs().GetInt(Data::Tutorial), 5);
    EXPECT_FALSE(Shown("Canvas/TutorialPanel/Hint"));
    Seconds(0.6f);
    // The play hint uses another offset than the two button hints: 100 to the right as well as 50
    // down.
    EXPECT_TRUE(platform::math::Approximately(Hand(), At("Play") + platform::Vec3(100, -50, 0)));
}

TEST_F(TutorialTest, SpeedAlreadyBoughtGoesStraightToThePlayHint) {
    // With this flag set, UpgradeSpeed skips its own hint and does the work of PlayButton. The
    // stored step begins at 4, so the 5 below must come from this call.
    tutorial->speedButtonPressed = true;
    prefs().SetInt(Data::Tutorial, 4);
    tutorial->UpgradeSpeed();
    EXPECT_EQ(prefs().GetInt(Data::Tutorial), 5);
    EXPECT_NE(Hint(), "Increase the speed of the ring");
    Seconds(0.6f);
    EXPECT_TRUE(platform::math::Approximately(Hand(), At("Play") + platform::Vec3(100, -50, 0)));
}

TEST_F(TutorialTest, MergeHintMovesTheHandBackAndForthBelowTheRings) {
    platform::SceneObject* a = Object("RingA");
    platform::SceneObject* b = Object("RingB");
    tutorial->HandImageMergeMovement(a, b);
    EXPECT_EQ(Hint(), "Merge the rings ");
    EXPECT_FLOAT_EQ(tutorial->time, 0.6f);
    auto* camera = platform::Camera::main(world);
    ASSERT_NE(camera, nullptr);
    // The hand lives on the canvas and the rings in the world, so the target is taken one unit
    // below the ring and then converted to screen coordinates. RingA at (-2, 1, 0) gives the world
    // point (-2, 0, 0).
    platform::Vec3 belowA = camera->WorldToScreenPoint(a->transform().position() - platform::Vec3(0, 1, 0));
    platform::Vec3 belowB = camera->WorldToScreenPoint(b->transform().position() - platform::Vec3(0, 1, 0));
    Frames(36);  // the first leg, 0.6 s
    EXPECT_NEAR(Hand().x, belowA.x, 0.01f);
    EXPECT_NEAR(Hand().y, belowA.y, 0.01f);
    Frames(36);  // the second leg
    EXPECT_NEAR(Hand().x, belowB.x, 0.01f);
    EXPECT_NEAR(Hand().y, belowB.y, 0.01f);
    // The pause lasts 6 frames, so after 4 the hand still rests below the second ring.
    Frames(4);  // the pause of 0.1 s after a round
    EXPECT_NEAR(Hand().x, belowB.x, 0.01f);
    // Frame 82 of the movement: two legs of 36 and a pause of 6 end at frame 78, so the hand is 4
    // frames into the next leg and has moved left by more than 1.
    Frames(6);  // the next round heads for the first ring again
    EXPECT_LT(Hand().x, belowB.x - 1);

    // Starts the placing hint while the merge loop is still running, and the new hint must replace
    // its text, duration and target. The target is the brush set in the scene's overrides.
    tutorial->HandImageSetPosMovement(b);
    EXPECT_EQ(Hint(), "Place the ring ");
    EXPECT_FLOAT_EQ(tutorial->time, 1.0f);
    EXPECT_EQ(tutorial->secondPos.Get(), Object("Brush"));
}

TEST_F(TutorialTest, DeactivateHidesTheOverlay) {
    // Takes effect within the call; no frame runs before the check.
    tutorial->Deactivate();
    EXPECT_FALSE(Shown("Canvas/TutorialPanel"));
}
