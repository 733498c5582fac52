// The modes screen on the shipped build list: every mode listed with its line, the runner opened at the stored
// level, the other modes by name, reached from a level's settings panel, and nothing stored changed on the way.
#include "framework/LevelSceneChoice.h"
#include "platform/content/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "ui/ModeButtonController.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {

const std::string kModes = "Canvas/SafeArea/Modes/";

class ModesScreenTest : public ShellTest {
protected:
    bool ShippedBuildList() const override { return true; }

    void Store(int level, int tutorial, float wallet) {
        prefs().SetFloat(Data::Version, 1);
        prefs().SetInt(Data::Level, level);
        prefs().SetInt(Data::Tutorial, tutorial);
        prefs().SetFloat(Data::TotalCurrency, wallet);
    }
    void ExpectStored(int level, int tutorial, float wallet) {
        EXPECT_EQ(prefs().GetInt(Data::Level, 0), level);
        EXPECT_EQ(prefs().GetInt(Data::Tutorial, -1), tutorial);
        EXPECT_FLOAT_EQ(Wallet(), wallet);
    }
    std::string Active() { return scenes->activeSceneName(); }
    // A level number past the last level scene that plays the third one again.
    int WrapsToThree() { return static_cast<int>(scenes->buildList().levels().size()) + 3; }
};

TEST_F(ModesScreenTest, TheBuildListCountsOnlyItsLevelScenes) {
    // The modes screen second, the mode scenes after the levels: the level-to-scene table counts the level scenes.
    const platform::BuildList& list = scenes->buildList();
    const int k = static_cast<int>(list.levels().size());
    ASSERT_GE(k, 10);
    ASSERT_GE(list.count(), 2);
    EXPECT_EQ(list.scenes()[1], "Modes");
    EXPECT_TRUE(list.Contains("Ball Clicker"));
    EXPECT_TRUE(list.Contains("Gallery"));
    EXPECT_FALSE(list.IsLevel("Ball Clicker"));
    EXPECT_FALSE(list.IsLevel("Modes"));
    struct Case {
        int level;
        const char* scene;
    };
    const std::string last = "Level " + std::to_string(k);
    for (Case c : {Case{1, "Level 1"}, Case{k, last.c_str()}, Case{k + 1, "Level 1"}, Case{2 * k, last.c_str()},
                   Case{2 * k + 3, "Level 3"}})
        EXPECT_EQ(LevelSceneChoice::For(c.level, list).SceneName(), c.scene) << c.level;
}

TEST_F(ModesScreenTest, EveryModeIsListedWithItsLineAndTheRunnerShowsTheStoredLevel) {
    Store(WrapsToThree(), 1, 250);
    ASSERT_TRUE(scenes->LoadSceneNow("Modes"));
    Frames(1);
    struct Entry {
        const char* title;
        const char* scene;  // empty: the current level
    };
    for (Entry e : {Entry{"PAINT RUNNER", ""}, Entry{"BALL CLICKER", "Ball Clicker"}, Entry{"GALLERY", "Gallery"}}) {
        auto* button = ComponentAt<ModeButtonController>(kModes + e.title);
        ASSERT_NE(button, nullptr) << e.title;
        EXPECT_EQ(button->sceneName, e.scene);
        EXPECT_EQ(TextAt(kModes + e.title + "/Title"), e.title);
        EXPECT_FALSE(TextAt(kModes + e.title + "/Line").empty()) << e.title;
    }
    EXPECT_EQ(TextAt(kModes + "PAINT RUNNER/Level"), "LEVEL " + std::to_string(WrapsToThree()));
    EXPECT_TRUE(Shown(kModes + "PAINT RUNNER/Level"));
    EXPECT_FALSE(Shown(kModes + "BALL CLICKER/Level"));
    EXPECT_EQ(ComponentAt<ModeButtonController>(kModes + "PAINT RUNNER")->TargetScene(), "Level 3");
}

TEST_F(ModesScreenTest, EachEntryOpensItsModeAndTheBallClickerLeadsBack) {
    const int level = WrapsToThree();
    Store(level, 1, 250);
    ASSERT_TRUE(scenes->LoadSceneNow("Modes"));
    Frames(1);
    struct Step {
        std::string press;
        const char* scene;
    };
    for (const Step& s :
         {Step{kModes + "BALL CLICKER", "Ball Clicker"},
          Step{"Canvas/SafeArea/ClickerGamePlayPanel/BackButton", "Modes"}, Step{kModes + "GALLERY", "Gallery"}}) {
        Press(s.press);
        Frames(1);
        EXPECT_EQ(Active(), s.scene) << s.press;
        ExpectStored(level, 1, 250);
    }
    ASSERT_TRUE(scenes->LoadSceneNow("Modes"));
    Frames(1);
    Press(kModes + "PAINT RUNNER");
    Frames(1);
    EXPECT_EQ(Active(), "Level 3");
    ExpectStored(level, 1, 250);
}

TEST_F(ModesScreenTest, ALevelsSettingsPanelOpensTheModesScreen) {
    Store(2, 1, 40);
    ASSERT_TRUE(scenes->LoadSceneNow("Level 2"));
    Frames(1);
    Press("Canvas/SafeArea/GamePlayPanel/PauseButton");
    Press("Canvas/SafeArea/PausePanel/SettingsButton");
    ASSERT_EQ(Current(), "SettingsPanel");
    EXPECT_EQ(TimeScale(), 0);
    Press("Canvas/SafeArea/SettingsPanel/Card/ModesButton");
    Frames(1);
    EXPECT_EQ(Active(), "Modes");
    EXPECT_EQ(TimeScale(), 1);  // the frozen level is gone
    ExpectStored(2, 1, 40);
}

TEST_F(ModesScreenTest, AnEntryForASceneNotInTheBuildOpensNothing) {
    // A mode whose scene is not built yet (the merge runner): a clear line, and the player stays where they are.
    Store(1, 1, 0);
    ASSERT_TRUE(scenes->LoadSceneNow("Modes"));
    Frames(1);
    platform::Log::StartCapture();
    auto* button = ComponentAt<ModeButtonController>(kModes + "GALLERY");
    button->sceneName = "Merge Runner";
    Press(kModes + "GALLERY");
    Frames(1);
    EXPECT_EQ(Active(), "Modes");
    EXPECT_TRUE(platform::Log::Contains("the scene \"Merge Runner\" is not in the build list; nothing opened"));
    platform::Log::StopCapture();
}

}  // namespace
