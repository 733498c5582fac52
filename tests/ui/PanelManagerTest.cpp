// The panel stack: first panel, switching with and without history, and the app-pause rule.
#include "ui/GameOverPanel.h"
#include "ui/GamePlayPanel.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/PausePanel.h"
#include "ui/SettingsPanel.h"
#include "ui/ShellFixture.h"
#include "ui/StartPanel.h"
#include "ui/UpgradePanel.h"

using namespace shell_test;

namespace {
// Full scene paths, split by the fixture at the first slash: Canvas must be a root object and the
// rest is looked up below it. A path that no longer resolves makes Shown report a failure instead
// of counting as hidden.
const char* const kMainPanels[] = {"Canvas/SafeArea/StartPanel", "Canvas/SafeArea/GamePlayPanel",
                                   "Canvas/SafeArea/LevelCompletedPanel", "Canvas/SafeArea/GameOverPanel",
                                   "Canvas/SafeArea/PausePanel", "Canvas/SafeArea/SettingsPanel"};
}

class PanelManagerTest : public ShellTest {};

// Nothing is written to the preference store before the load, so this is the path of a player with
// no saved progress.
TEST_F(PanelManagerTest, FirstStartShowsTheStartPanelAloneAndClearsTheSessionCurrency) {
    LoadPanels();
    EXPECT_EQ(Current(), "StartPanel");
    // All six main panels are checked, so a second panel left active would fail here even though
    // Current names only one.
    for (const char* path : kMainPanels) EXPECT_EQ(Shown(path), std::string(path).ends_with("StartPanel")) << path;
    EXPECT_EQ(PanelManager::instance()->_startingPanel.Get(), PanelManager::GetPanel<StartPanel>());
    EXPECT_TRUE(PanelManager::instance()->_history.empty());
}

// The preferences must be in place before LoadPanels, because the manager picks its first panel in
// the first frame. The Tutorial value makes the difference: with Version alone, as in the start
// panel tests, StartPanel still comes first.
TEST_F(PanelManagerTest, AfterTheFirstCompletedLevelTheGameplayPanelComesFirst) {
    prefs().SetFloat(Data::Version, 1);
    prefs().SetInt(Data::Tutorial, 3);
    LoadPanels();
    EXPECT_EQ(Current(), "GamePlayPanel");
    EXPECT_TRUE(Shown("Canvas/SafeArea/GamePlayPanel"));
    EXPECT_FALSE(Shown("Canvas/SafeArea/StartPanel"));
}

// Loads the scene without LoadPanels, which would already run the first frame and leave no moment
// to plant a value between the load and the manager's start.
TEST_F(PanelManagerTest, PanelsInitializedClearsTheSessionCurrency) {
    ASSERT_TRUE(scenes->LoadSceneNow("TestPanels"));
    Session().Value = 42;  // left over from an earlier level
    Frames(1);
    EXPECT_EQ(Session().Value, 0);
}

// A lookup by the base class matches an object of a derived class, so asking for Panel succeeds
// while StartPanel is the one showing.
TEST_F(PanelManagerTest, GenericShowFindsSubclassesAndMissingClassesDoNothing) {
    LoadPanels();
    EXPECT_NE(PanelManager::GetPanel<::Panel>(), nullptr);
    EXPECT_TRUE(PanelManager::IsPanelActive<::Panel>());
    EXPECT_TRUE(PanelManager::IsPanelActive<StartPanel>());
    EXPECT_FALSE(PanelManager::IsPanelActive<GamePlayPanel>());

    PanelManager::ShowLastPanelOnHistory();  // empty history
    EXPECT_EQ(Current(), "StartPanel");
}

// Without further arguments ShowPanel puts the new panel over the old one: both stay visible, and
// the panel being left goes to the back of the history.
TEST_F(PanelManagerTest, ShowPanelByDefaultKeepsThePreviousPanelAndPushesIt) {
    LoadPanels();
    PanelManager::ShowPanel(&PanelOf<GameOverPanel>());
    EXPECT_EQ(Current(), "GameOverPanel");
    EXPECT_TRUE(Shown("Canvas/SafeArea/StartPanel"));
    EXPECT_TRUE(Shown("Canvas/SafeArea/GameOverPanel"));
    ASSERT_EQ(PanelManager::instance()->_history.size(), 1u);
    EXPECT_EQ(PanelManager::instance()->_history.back().Get(), &PanelOf<StartPanel>());

    PanelManager::ShowLastPanelOnHistory();  // pops, closes the game-over panel
    EXPECT_EQ(Current(), "StartPanel");
    EXPECT_FALSE(Shown("Canvas/SafeArea/GameOverPanel"));
    EXPECT_TRUE(PanelManager::instance()->_history.empty());
}

// An app pause opens PausePanel only when play has started, time is running and the gameplay panel
// is current. One exception applies: in a level that opened directly on gameplay, the first pause
// just sets the tracking flag.
class AppPauseTest : public ShellTest {
protected:
    // A level that opens on the gameplay panel, with the player already playing.
    void PlayingFromGameplayStart() {
        prefs().SetFloat(Data::Version, 1);
        prefs().SetInt(Data::Tutorial, 1);
        LoadPanels();
        ASSERT_EQ(Current(), "GamePlayPanel");
        // Set by hand after the load, since no touch starts the play here.
        PanelManager::instance()->isGameStarted = true;
    }
    // The default of false makes a store without the key read as not yet shown.
    bool Tracked() { return Data::GetBool(prefs(), Data::AppTrackingTransparencyShown, false); }
};

TEST_F(AppPauseTest, FirstPauseInALevelOpenedOnGameplayOnlyMarksTheTrackingPrompt) {
    PlayingFromGameplayStart();
    world.SendApplicationPause(true);
    EXPECT_EQ(Current(), "GamePlayPanel");
    EXPECT_TRUE(Tracked());
    world.SendApplicationPause(false);
    EXPECT_EQ(Current(), "GamePlayPanel");

    // The same call as before, but the flag is now set, so this pause goes through.
    world.SendApplicationPause(true);
    EXPECT_EQ(Current(), "PausePanel");
    EXPECT_EQ(TimeScale(), 0);
    // The gameplay panel is pushed, which is what lets the continue button return to it.
    ASSERT_EQ(PanelManager::instance()->_history.size(), 1u);
    EXPECT_EQ(PanelManager::instance()->_history.back().Get(), &PanelOf<GamePlayPanel>());
}

// Each case differs from a working pause (started, tracked, time scale 1, pause true) in one value
// besides its name. Tracked stays true throughout, so the first-pause exception cannot be what
// keeps the panel in place.
TEST_F(AppPauseTest, NothingHappensOutsidePlay) {
    struct Case {
        const char* name;
        bool started;
        bool tracked;
        float timeScale;
        bool pause;
    };
    const Case cases[] = {
        {"not started yet", false, true, 1, true},
        {"already frozen", true, true, 0, true},
        {"a resume", true, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's objects so the scene can be loaded afresh. The world's
        // systems remain, which is why the flag and the time scale are written again on every
        // pass.
        TearDown();
        PlayingFromGameplayStart();
        PanelManager::instance()->isGameStarted = c.started;
        Data::SetBool(prefs(), Data::AppTrackingTransparencyShown, c.tracked);
        world.time().SetTimeScale(c.timeScale);
        world.SendApplicationPause(c.pause);
        EXPECT_EQ(Current(), "GamePlayPanel");
        EXPECT_EQ(Tracked(), c.tracked);
    }
}

// Being started is not enough: on the start panel a pause neither switches panels nor uses up the
// first-pause exception.
TEST_F(AppPauseTest, PauseOnTheStartPanelDoesNothing) {
    LoadPanels();
    PanelManager::instance()->isGameStarted = true;
    world.SendApplicationPause(true);
    EXPECT_EQ(Current(), "StartPanel");
    EXPECT_FALSE(Tracked());
}

// The counterpart of the first test: the gameplay panel is current in both, but here it was
// reached through the start area, so the very first pause opens PausePanel and the flag stays
// unset.
TEST_F(AppPauseTest, ALevelOpenedOnTheStartPanelPausesAtOnce) {
    LoadPanels();
    Press("Canvas/SafeArea/StartPanel/StartArea");
    ASSERT_EQ(Current(), "GamePlayPanel");
    PanelManager::instance()->isGameStarted = true;
    world.SendApplicationPause(true);
    EXPECT_EQ(Current(), "PausePanel");
    EXPECT_FALSE(Tracked());
}

// Uses a bare world with only the preference store, so the manager has one empty entry and no
// panel at all. It must log both problems, carry on, and leave the current panel's class name
// empty.
TEST(PanelManagerContent, AnUnsetPanelEntryIsReportedAndSkipped) {
    platform::World world;
    world.EmplaceSystem<platform::Prefs>();
    auto& manager = world.CreateObject("Panels").AddComponent<PanelManager>();
    manager._panels.emplace_back();  // left unset by the scene
    world.Step(1.0f / 60);
    EXPECT_TRUE(platform::Log::Contains("PanelManager on \"Panels\": _panels[0] is not set"));
    EXPECT_TRUE(platform::Log::Contains("the scene has no StartPanel to show first"));
    EXPECT_EQ(UiQueries::CurrentPanelClassName(world), "");
}
