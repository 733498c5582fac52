// Pause and settings: the time scale and the master volume follow the panels becoming active and inactive.
#include "framework/Tovik.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {
// Ends in a slash so that panel names can be appended directly. It must stay above the two button
// paths, which are built from it during static initialization in order of definition.
const std::string kPanels = "Canvas/SafeArea/";
const std::string kSoundButton = kPanels + "SettingsPanel/Card/SoundButton";
const std::string kVibrationButton = kPanels + "SettingsPanel/Card/VibrationButton";
}  // namespace

// Each test opens a panel by pressing real buttons and reads the time scale and master volume
// after the frame that Press runs. Pausing sets both to 0; settings sets only the time scale to 0
// and lets the saved sound choice decide the volume.
class PauseSettingsTest : public ShellTest {
protected:
    // Passing nullptr leaves the sound preference unwritten. The values go in before the load
    // because the volume is applied as the level starts.
    void StartOnGameplay(const char* sound = "Enabled") {
        prefs().SetFloat(Data::Version, 1);
        prefs().SetInt(Data::Tutorial, 1);
        if (sound) prefs().SetString(Data::Sound, sound);
        LoadPanels();
        ASSERT_EQ(Current(), "GamePlayPanel");
    }
    std::string Picture(const std::string& path) {
        auto* image = ComponentAt<platform::Image>(path);
        return image && image->sprite() ? image->sprite()->name() : std::string("<none>");
    }
    size_t HistorySize() { return PanelManager::instance()->_history.size(); }
};

// Walks two panels deep and back out, checking the whole state after each press.
TEST_F(PauseSettingsTest, HistoryWalkThroughWithTimeScaleAndVolume) {
    StartOnGameplay();
    struct Step {
        const char* press;  // nullptr: the state before any press
        const char* current;
        float timeScale;
        float volume;
        size_t history;
    };
    // The history grows 0, 1, 2 as gameplay and then pause are pushed, and shrinks 1, 0 as they
    // are popped. The panel being left must restore its values before the next one applies its
    // own: otherwise leaving pause would set the time scale back to 1 while settings is open.
    const Step steps[] = {
        {nullptr, "GamePlayPanel", 1, 1, 0},
        {"GamePlayPanel/PauseButton", "PausePanel", 0, 0, 1},
        {"PausePanel/SettingsButton", "SettingsPanel", 0, 1, 2},  // pause gone (1, 1), settings frozen (0)
        {"SettingsPanel/Card/CloseButton", "PausePanel", 0, 0, 1},
        {"PausePanel/ContinueButton", "GamePlayPanel", 1, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press ? s.press : "start");
        if (s.press) Press(kPanels + s.press);
        EXPECT_EQ(Current(), s.current);
        EXPECT_EQ(TimeScale(), s.timeScale);
        EXPECT_EQ(Volume(), s.volume);
        EXPECT_EQ(HistorySize(), s.history);
    }
    EXPECT_FALSE(Shown(kPanels + "PausePanel"));
    EXPECT_FALSE(Shown(kPanels + "SettingsPanel"));
}

// Neither closing the pause panel nor opening settings may raise the volume while the sound is
// disabled. The vibration picture reads as on although this test writes no vibration value.
TEST_F(PauseSettingsTest, SoundOffStaysOffThroughPauseAndShowsTheOffPicture) {
    StartOnGameplay("Disabled");
    EXPECT_EQ(Volume(), 0);  // applied when the level started
    Press(kPanels + "GamePlayPanel/PauseButton");
    Press(kPanels + "PausePanel/SettingsButton");
    EXPECT_EQ(Picture(kSoundButton), "SoundOff");
    EXPECT_EQ(Picture(kVibrationButton), "VibrationOn");
    EXPECT_EQ(Volume(), 0);
    Press(kPanels + "SettingsPanel/Card/CloseButton");
    Press(kPanels + "PausePanel/ContinueButton");
    EXPECT_EQ(Volume(), 0);
    EXPECT_EQ(TimeScale(), 1);
}

// The toggle acts three times over: it changes the stored text, the picture and the live volume,
// and it also saves, so no unsaved change is left.
TEST_F(PauseSettingsTest, ToggleWhileSettingsIsOpenSetsTheVolumeAtOnceAndSaves) {
    StartOnGameplay();
    Press(kPanels + "GamePlayPanel/PauseButton");
    Press(kPanels + "PausePanel/SettingsButton");
    Press(kSoundButton);
    EXPECT_EQ(prefs().GetString(Data::Sound), "Disabled");
    EXPECT_EQ(Picture(kSoundButton), "SoundOff");
    EXPECT_EQ(Volume(), 0);
    EXPECT_FALSE(prefs().HasUnsavedChanges());
    Press(kSoundButton);
    EXPECT_EQ(prefs().GetString(Data::Sound), "Enabled");
    EXPECT_EQ(Picture(kSoundButton), "SoundOn");
    EXPECT_EQ(Volume(), 1);
    Press(kPanels + "SettingsPanel/Card/CloseButton");
    EXPECT_EQ(Volume(), 0);  // the pause panel mutes again
    Press(kPanels + "PausePanel/ContinueButton");
    EXPECT_EQ(Volume(), 1);
}

// The two readers treat a missing key differently: the settings toggle shows it as on, while
// leaving the pause panel restores the volume only for a stored "Enabled".
TEST_F(PauseSettingsTest, AMissingSoundValueCountsAsOnForTheToggleButNotForThePause) {
    StartOnGameplay(nullptr);
    // Deleted after the load, so a value written during start-up would be gone too.
    prefs().DeleteKey(Data::Sound);
    Press(kPanels + "GamePlayPanel/PauseButton");
    Press(kPanels + "PausePanel/SettingsButton");
    EXPECT_EQ(Picture(kSoundButton), "SoundOn");
    Press(kPanels + "SettingsPanel/Card/CloseButton");
    Press(kPanels + "PausePanel/ContinueButton");
    EXPECT_EQ(Volume(), 0);  // only an explicit "Enabled" brings the sound back

    // The toggle starts from on for a missing key, so its first press stores "Disabled", not
    // "Enabled".
    Press(kPanels + "GamePlayPanel/PauseButton");
    Press(kPanels + "PausePanel/SettingsButton");
    Press(kSoundButton);
    EXPECT_EQ(prefs().GetString(Data::Sound), "Disabled");
}

// Unlike ShowPanel with its defaults, this switch hides the start panel, yet closing settings
// still returns to it.
TEST_F(PauseSettingsTest, SettingsFromTheStartPanelFreezesTheGameUntilClosed) {
    LoadPanels();
    Press(kPanels + "StartPanel/SettingsButton");
    EXPECT_EQ(Current(), "SettingsPanel");
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_TRUE(Shown(kPanels + "SettingsPanel"));
    EXPECT_FALSE(Shown(kPanels + "StartPanel"));
    Press(kPanels + "SettingsPanel/Card/CloseButton");
    EXPECT_EQ(Current(), "StartPanel");
    EXPECT_EQ(TimeScale(), 1);
}

TEST_F(PauseSettingsTest, VibrationSwitchedOffSilencesEveryPulseUntilSwitchedOn) {
    LoadPanels();
    Press(kPanels + "StartPanel/SettingsButton");
    Press(kVibrationButton);
    EXPECT_EQ(prefs().GetString(Data::Vibration), "Disabled");
    EXPECT_EQ(Picture(kVibrationButton), "VibrationOff");
    // Drops requests made by the presses above, so only the two direct pulses are judged.
    haptics->ClearRequests();
    TovikSDK::Tovik::VibrateSoft(world);
    TovikSDK::Tovik::VibrateHard(world);
    EXPECT_TRUE(haptics->requests().empty());
    Press(kVibrationButton);
    EXPECT_EQ(Picture(kVibrationButton), "VibrationOn");
    TovikSDK::Tovik::VibrateSoft(world);
    // Exactly one request also shows that the press switching vibration back on asked for no pulse
    // of its own.
    ASSERT_EQ(haptics->requests().size(), 1u);
    EXPECT_STREQ(haptics->requests()[0].name(), "SoftImpact");
}

TEST_F(PauseSettingsTest, EscapeOrPPausesAndContinuesLikeTheButtons) {
    StartOnGameplay();
    // Feeds the key going down and up before a single step, so a quick tap within one frame has to
    // register.
    auto pressKey = [&](const char* key) {
        world.input().BeginFrame();
        world.input().FeedKeyDown(key);
        world.input().FeedKeyUp(key);
        world.Step(kDt);
    };
    pressKey("Escape");
    EXPECT_EQ(Current(), "PausePanel");  // one press pauses, it does not pause and continue in one frame
    EXPECT_EQ(TimeScale(), 0);
    // Either key works in both directions: Escape paused, and P continues.
    pressKey("P");
    EXPECT_EQ(Current(), "GamePlayPanel");
    EXPECT_EQ(TimeScale(), 1);
    Press(kPanels + "GamePlayPanel/PauseButton");
    Press(kPanels + "PausePanel/SettingsButton");
    pressKey("Escape");
    EXPECT_EQ(Current(), "SettingsPanel");  // keys only act on the gameplay and pause panels
}
