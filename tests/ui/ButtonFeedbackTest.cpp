// Every button of the shipped levels answers a press with the click sound and a short punch of its scale; with
// "Sound" off no click plays, the punch still shows.
#include "framework/AudioController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "ui/ButtonFeedbackController.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {
const std::string kPanels = "Canvas/SafeArea/";
}  // namespace

class ButtonFeedbackTest : public ShellTest {
protected:
    void StartLevel(const char* scene, int tutorial, const char* sound = "Enabled") {
        prefs().SetFloat(Data::Version, 1);
        prefs().SetInt(Data::Tutorial, tutorial);
        prefs().SetFloat(Data::TotalCurrency, 5000);  // every upgrade affordable
        prefs().SetString(Data::Sound, sound);
        LoadPanels(scene);
    }
    // A pool source plays the click.
    bool ClickPlayed() {
        if (!AudioController::instance()) return false;
        for (platform::AudioSource* s : world.FindObjectsOfType<platform::AudioSource>())
            if (s->isPlaying() && s->clip() && s->clip()->name() == "ButtonClick") return true;
        return false;
    }
    // Presses the button at `path` and checks its answer: the click (played or not), a punch that grows the button
    // on unscaled time and brings it back to its rest size. A button whose press loads a scene is checked up to
    // the moment of the press.
    void PressAndCheck(const std::string& path, bool played, bool loadsScene = false) {
        SCOPED_TRACE(path);
        platform::SceneObject* button = Object(kPanels + path);
        ASSERT_NE(button, nullptr);
        auto* feedback = Object("Canvas")->GetComponent<ButtonFeedbackController>();
        ASSERT_NE(feedback, nullptr);
        const platform::Vec3 rest = button->transform().localScale();
        ASSERT_TRUE(UiQueries::PressUiElement(world, kPanels + path));
        EXPECT_EQ(ClickPlayed(), played);
        EXPECT_TRUE(feedback->IsPunching(button->transform()));
        if (loadsScene) return Frames(1);
        Frames(4);
        EXPECT_GT(button->transform().localScale().x, rest.x * 1.03f) << "no punch";
        Frames(30);
        EXPECT_FLOAT_EQ(button->transform().localScale().x, rest.x);
        EXPECT_FLOAT_EQ(button->transform().localScale().y, rest.y);
    }
};

TEST_F(ButtonFeedbackTest, EveryButtonOfTheFirstLevelClicksAndPunches) {
    StartLevel("Level 1", 0);
    ASSERT_EQ(Current(), "StartPanel");
    PressAndCheck("StartPanel/SettingsButton", true);
    PressAndCheck("SettingsPanel/Card/VibrationButton", true);
    PressAndCheck("SettingsPanel/Card/VibrationButton", true);
    PressAndCheck("SettingsPanel/Card/CloseButton", true);
    for (const char* upgrade : {"FireRateUpgradeButton", "IncomeUpgradeButton", "InitialLevelUpgradeButton"})
        PressAndCheck(std::string("UpgradePanel/Buttons/") + upgrade, true);
    Press(kPanels + "StartPanel/StartArea");
    ASSERT_EQ(Current(), "GamePlayPanel");
    PressAndCheck("GamePlayPanel/PauseButton", true);  // the punch runs while the game stands still
    EXPECT_EQ(TimeScale(), 0);
    PressAndCheck("PausePanel/ContinueButton", true);
    Game().LevelCompleted();
    Frames(1);
    ASSERT_EQ(Current(), "LevelCompletedPanel");
    PressAndCheck("LevelCompletedPanel/NextLevelButton", true, true);
    EXPECT_EQ(scenes->activeSceneName(), "Level 2");
    EXPECT_TRUE(ClickPlayed()) << "the click outlives the scene load";
}

TEST_F(ButtonFeedbackTest, ThePlayButtonOfTheFillSceneClicksAndPunches) {
    StartLevel("Level 2", 6);
    Seconds(0.5f);  // the merge-area view shows the play button
    PressAndCheck("PlayButton", true);
}

TEST_F(ButtonFeedbackTest, WithSoundOffNoClickPlaysButThePunchShows) {
    StartLevel("Level 1", 0, "Disabled");
    PressAndCheck("UpgradePanel/Buttons/FireRateUpgradeButton", false);
    PressAndCheck("StartPanel/SettingsButton", false);
    // The toggle's press is judged by the setting it finds: off, so silent; then on, and the next press clicks.
    PressAndCheck("SettingsPanel/Card/SoundButton", false);
    PressAndCheck("SettingsPanel/Card/VibrationButton", true);
    PressAndCheck("SettingsPanel/Card/SoundButton", true);
    PressAndCheck("SettingsPanel/Card/CloseButton", false);
}
