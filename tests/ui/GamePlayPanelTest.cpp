// The gameplay HUD: texts, the level progress bar, the sliding icon and the stacked "+N" counter.
#include <limits>

#include "framework/RemoteVariables.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/Template.h"
#include "platform/render/Camera.h"
#include "ui/GamePlayPanel.h"
#include "ui/LevelSliderController.h"
#include "ui/PausePanel.h"
#include "ui/SafeAreaFitter.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {
const std::string kPlay = "Canvas/SafeArea/GamePlayPanel/";
}

// Every test starts on the HUD at level 7 with 100 banked and drives it through the panel, the
// session value or the stored data. Money passes through three places that the tests keep apart:
// the "+N" counter, the currency of the level in Session().Value, and the banked wallet.
class GamePlayPanelTest : public ShellTest {
protected:
    GamePlayPanel* panel = nullptr;
    const platform::Template* icon = nullptr;
    int walletEvents = 0;
    // The event takes a plain function, which has no fixture to count in. SetUp points this at the
    // counter of the running test.
    static inline int* walletCounter = nullptr;
    static void CountWallet() { ++*walletCounter; }

    void SetUp() override {
        // The base comes first because the stored data and the database used below are set up
        // there; the data then has to be in place before LoadPanels.
        ShellTest::SetUp();
        prefs().SetFloat(Data::Version, 1);
        prefs().SetInt(Data::Tutorial, 1);
        prefs().SetInt(Data::Level, 7);
        prefs().SetFloat(Data::TotalCurrency, 100);
        LoadPanels();
        panel = &PanelOf<GamePlayPanel>();
        icon = db->Load<platform::Template>("CollectableIcon");
        walletCounter = &walletEvents;
        // Subscribed after the load, so wallet events raised while the scene starts are not
        // counted.
        GameController::OnTotalMoneyChanged.Subscribe(&CountWallet);
    }
    void TearDown() override {
        // Done while the fixture still lives: the handler writes into one of its members.
        GameController::OnTotalMoneyChanged.Unsubscribe(&CountWallet);
        ShellTest::TearDown();
    }
    std::string Counter() { return TextAt(kPlay + "CollectableCounter/Text"); }
    // Counts the direct children of the panel by name, which is where flying icons are put. The
    // comparison adds 1 for a match and 0 otherwise.
    int Icons() {
        int n = 0;
        for (platform::Transform* c : panel->transform().children()) n += c->sceneObject().name() == "CollectableIcon";
        return n;
    }
};

TEST_F(GamePlayPanelTest, ShowsLevelWalletAndTheProgressBarNumbers) {
    EXPECT_EQ(TextAt(kPlay + "Level"), "Level 7");
    EXPECT_EQ(TextAt(kPlay + "LevelSlider/Current/Text"), "7");
    EXPECT_EQ(TextAt(kPlay + "LevelSlider/Next/Text"), "8");
    EXPECT_EQ(TextAt(kPlay + "Wallet/Amount"), "100");
    for (const char* e : {"PauseButton", "RetryButton", "LevelSlider", "Wallet"}) EXPECT_TRUE(Shown(kPlay + e)) << e;
    EXPECT_FALSE(Shown(kPlay + "EconomyButton"));
    EXPECT_FALSE(Shown(kPlay + "CollectableCounter"));
}

// Stored data can hold any level: below 1 reads as 1, and the largest int still has a next level.
TEST_F(GamePlayPanelTest, StoredLevelsOutOfRangeShowSoundNumbers) {
    // The last row needs a type wider than int for the next level: 2147483647 + 1 would overflow.
    const struct {
        int stored;
        const char *title, *current, *next;
    } cases[] = {{0, "Level 1", "1", "2"},
                 {-5, "Level 1", "1", "2"},
                 {std::numeric_limits<int>::min(), "Level 1", "1", "2"},
                 {std::numeric_limits<int>::max(), "Level 2147483647", "2147483647", "2147483648"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Otherwise the warning of an earlier row would still be found for the largest level,
        // which must not log one.
        platform::Log::ClearCapture();
        prefs().SetInt(Data::Level, c.stored);
        // Going to the pause panel and back enables the gameplay panel again, and switching the
        // slider off and on does the same for the bar, so both read the level just stored.
        PanelManager::ShowPanel<PausePanel>(true, true);
        PanelManager::ShowLastPanelOnHistory();
        Object(kPlay + "LevelSlider")->SetActive(false);
        Object(kPlay + "LevelSlider")->SetActive(true);
        EXPECT_EQ(TextAt(kPlay + "Level"), c.title);
        EXPECT_EQ(TextAt(kPlay + "LevelSlider/Current/Text"), c.current);
        EXPECT_EQ(TextAt(kPlay + "LevelSlider/Next/Text"), c.next);
        // Compares two truths, so the warning must appear for the levels below 1 and must be
        // absent for the others.
        EXPECT_EQ(platform::Log::Contains("is below 1; it reads as level 1"), c.stored < 1);
    }
}

TEST_F(GamePlayPanelTest, WalletTextCountsTheUnbankedCurrencyAtTheNextRefresh) {
    Session().Value = 50;
    EXPECT_EQ(TextAt(kPlay + "Wallet/Amount"), "100");  // nothing refreshed it yet
    // The 900 goes straight to the bank, 100 + 900 = 1000, and this refreshes the text. With the
    // 50 still unbanked it stands for 1050, rounded to 1.1K.
    Game().SetCollectable(900);
    EXPECT_EQ(TextAt(kPlay + "Wallet/Amount"), "1.1K");  // 1000 banked + 50 of this level
}

TEST_F(GamePlayPanelTest, ProgressFill) {
    struct Case {
        float value, max, fill;
    };
    // Past the maximum the fill stops at 1, and a maximum of 0 reads as full instead of dividing
    // by zero.
    const Case cases[] = {{0, 10, 0}, {5, 10, 0.5f}, {12, 10, 1}, {3, 0, 1}};
    auto* fill = ComponentAt<platform::Image>(kPlay + "LevelSlider/Fill");
    ASSERT_NE(fill, nullptr);
    for (const Case& c : cases) {
        LevelSliderController::value.Set(world, c.value);
        LevelSliderController::maxValue.Set(world, c.max);
        // The bar takes up new values in a frame, while FillFor gives the same number directly.
        Frames(1);
        EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill) << c.value << " of " << c.max;
        EXPECT_FLOAT_EQ(LevelSliderController::FillFor(c.value, c.max), c.fill);
    }
    // The last row left the bar full, so a 0 below can only come from the disabling; no frame runs
    // in between.
    LevelSliderController::value.Set(world, 0);
    Object(kPlay + "LevelSlider")->SetActive(false);  // disabled at 0: emptied at once
    EXPECT_EQ(fill->fillAmount(), 0);
}

TEST_F(GamePlayPanelTest, ThreeQuickPickupsStackIntoOneBurst) {
    for (int i = 0; i < 3; ++i) {
        panel->StackCollectableOnUI(icon, 5, 1, false);
        EXPECT_EQ(Counter(), "+" + std::to_string(5 * (i + 1)));
        EXPECT_TRUE(Shown(kPlay + "CollectableCounter"));
        // Longer than the punch of 0.2 s, so each pickup finds the one before it already waiting.
        Seconds(0.3f);  // each pickup restarts the wait
    }
    EXPECT_EQ(Icons(), 0);
    // The last pickup came 0.3 s ago; its punch (0.2 s) and then a wait of 1 s come before the burst.
    Seconds(0.8f);
    // Now 0.3 + 0.8 = 1.1 s after the last pickup, just under the 1.2 s at which the burst goes.
    // The next 0.2 s cross that mark.
    EXPECT_EQ(Icons(), 0);
    Seconds(0.2f);
    EXPECT_EQ(Icons(), 6);
    EXPECT_FALSE(Shown(kPlay + "CollectableCounter"));
    // The counter empties as the burst starts, while the money is added only later. In between,
    // the amount is in the flying icons and must not be lost.
    EXPECT_EQ(Counter(), "+0");
    EXPECT_EQ(Session().Value, 0);
    Seconds(0.8f);
    EXPECT_EQ(Session().Value, 15);  // added once, after the icons' first leg
    // An unsaved stack feeds the level's currency only; the wallet waits for the level to be
    // banked.
    EXPECT_EQ(Wallet(), 100);
    Seconds(0.3f);
    EXPECT_EQ(Icons(), 0);  // every icon reached the wallet and went
}

// A second pickup at any moment of the first one's punch, wait, burst or banking counts once: in the last 0.2 s of
// the wait its own punch has not ended when the burst goes.
TEST_F(GamePlayPanelTest, EveryPickupCountsOnceWhateverItsTiming) {
    for (bool save : {false, true}) {
        // The first burst is due at 1.2 s, so 1.19, 1.2 and 1.22 land just before, on and just
        // after it. The later values fall in the flight, around the payment and after everything
        // has ended.
        for (float later : {0.1f, 0.5f, 1.0f, 1.05f, 1.1f, 1.15f, 1.19f, 1.2f, 1.22f, 1.3f, 1.6f, 1.9f, 2.1f, 3.0f}) {
            SCOPED_TRACE(std::string(save ? "saved, " : "unsaved, ") + std::to_string(later));
            // Both stores go back to their start, so each round has to end at exactly 5 + 3 = 8.
            Session().Value = 0;
            prefs().SetFloat(Data::TotalCurrency, 100);
            panel->StackCollectableOnUI(icon, 5, 1, save);
            Seconds(later);
            panel->StackCollectableOnUI(icon, 3, 1, save);
            // Long enough for the second pickup's own punch, wait, burst and payment, whichever
            // stack it joined.
            Seconds(4);
            EXPECT_EQ(save ? Wallet() - 100 : Session().Value, 8);
            EXPECT_FALSE(Shown(kPlay + "CollectableCounter"));
            EXPECT_EQ(Counter(), "+0");
        }
    }
}

TEST_F(GamePlayPanelTest, ASavedStackClearsTheLevelCurrencyAndBanksOnce) {
    // This 30 is dropped and not banked: the wallet ends at 100 + 5 + 2.5 = 107.5.
    Session().Value = 30;
    // Leaves out events from before the stack, so the count of 1 below means one banking for the
    // two pickups together.
    walletEvents = 0;
    panel->StackCollectableOnUI(icon, 5, 1, true);
    panel->StackCollectableOnUI(icon, 2.5f, 1, true);
    EXPECT_EQ(Counter(), "+7.5");
    Seconds(2.5f);
    EXPECT_EQ(Session().Value, 0);
    EXPECT_EQ(Wallet(), 107.5f);
    EXPECT_EQ(walletEvents, 1);
    // The banking has also written the stored data out, with nothing left pending.
    EXPECT_FALSE(prefs().HasUnsavedChanges());
}

TEST_F(GamePlayPanelTest, TimeScaleZeroHoldsTheBurst) {
    panel->StackCollectableOnUI(icon, 5, 1, false);
    // Past the punch and into the wait, which is the part that must freeze.
    Seconds(0.3f);
    world.time().SetTimeScale(0);
    // Three seconds of frames would be ample for the burst, but with the scale at 0 none of it
    // counts towards the wait.
    Seconds(3);
    EXPECT_EQ(Icons(), 0);
    EXPECT_EQ(Counter(), "+5");
    world.time().SetTimeScale(1);
    Seconds(2);
    EXPECT_EQ(Session().Value, 5);
}

TEST_F(GamePlayPanelTest, ACounterTextThatIsNotPlusANumberCountsFromZero) {
    // The running sum is read back from this label at the next pickup, so a text that cannot be
    // parsed has to be handled there.
    ComponentAt<platform::TextLabel>(kPlay + "CollectableCounter/Text")->SetText("+ten");
    panel->StackCollectableOnUI(icon, 4, 1, false);
    EXPECT_TRUE(platform::Log::Contains("the counter text \"+ten\" is not \"+\" followed by a number; counting from 0"));
    EXPECT_EQ(Counter(), "+4");
    Seconds(2.5f);
    EXPECT_EQ(Session().Value, 4);
}

TEST_F(GamePlayPanelTest, HidingThePanelSettlesAWaitingBurstAtOnce) {
    panel->StackCollectableOnUI(icon, 8, 1, false);
    // The burst is due at 1.2 s, so the 8 is still held by the counter when the level ends.
    Seconds(0.4f);
    Game().LevelCompleted();  // the gameplay panel goes before the burst flew
    EXPECT_EQ(Current(), "LevelCompletedPanel");
    // The waiting 8 has to join the level's currency before that is banked, or the wallet would
    // stay at 100.
    EXPECT_EQ(Wallet(), 108);  // banked with the level's currency
    EXPECT_EQ(Session().Value, 8);
    // Outlasts the time at which the burst would have flown; a wait left running would add the 8
    // again and make it 16.
    Seconds(3);
    EXPECT_EQ(Session().Value, 8);  // and only once
}

TEST_F(GamePlayPanelTest, SlidingIconGoesFromTheItemToTheWalletAndGoes) {
    platform::SceneObject& item = world.CreateObject("Pickup");
    item.transform().SetPosition({0, 0, 10});
    panel->SlideCollectableImageOnScreen(item.transform(), icon, 0.5f);
    ASSERT_EQ(Icons(), 1);
    platform::Ref<platform::SceneObject> flying;
    for (platform::Transform* c : panel->transform().children())
        if (c->sceneObject().name() == "CollectableIcon") flying = platform::Ref<platform::SceneObject>(&c->sceneObject());
    // The icon's position is compared in screen pixels, so the item's world position is projected
    // first.
    platform::Vec3 start = platform::Camera::main(world)->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(flying->transform().position().x, start.x, 0.01f);
    EXPECT_NEAR(flying->transform().position().y, start.y, 0.01f);
    // 29 frames of 1/60 s make 0.483 s, hence the tolerance of two pixels around the coin.
    Frames(29);  // one frame short of the 0.5 s slide: nearly at the wallet's coin
    platform::Vec3 target = Object(kPlay + "Wallet/Icon")->transform().position();
    // The icon is destroyed on arrival, so it has to be known alive before it is read.
    ASSERT_TRUE(flying);
    EXPECT_NEAR(flying->transform().position().x, target.x, 2.0f);
    EXPECT_NEAR(flying->transform().position().y, target.y, 2.0f);
    Frames(1);  // arrived, and gone with the end of that frame
    EXPECT_FALSE(flying);
    EXPECT_EQ(Icons(), 0);
}

TEST_F(GamePlayPanelTest, RetryReloadsTheSceneAndDropsTheLevelCurrency) {
    Session().Value = 40;
    // Banked at once, 100 + 10 = 110, and so it survives the retry; the 40 of the level does not.
    Game().SetCollectable(10);
    platform::Ref<platform::SceneObject> before(Object("Canvas"));
    Press(kPlay + "RetryButton");
    // The scene keeps its name, so only the death of the old canvas proves that it was loaded
    // again.
    EXPECT_FALSE(before);  // replaced by a fresh load of the same scene
    EXPECT_EQ(scenes->activeSceneName(), "TestPanels");
    EXPECT_EQ(Session().Value, 0);
    EXPECT_EQ(Wallet(), 110);
}

TEST_F(GamePlayPanelTest, EconomyButtonFollowsTheRemoteSetting) {
    RemoteVariables::show_economy_button.Set(world, true);
    // The button is set as the panel is enabled, so the panel already on screen is shown once more
    // to pick up the new value.
    PanelManager::ShowPanel<GamePlayPanel>(false, true);  // enabled again
    EXPECT_TRUE(Shown(kPlay + "EconomyButton"));
}

TEST_F(GamePlayPanelTest, SafeAreaFitterAnchorsToTheSafeArea) {
    // The screen is set before the fitter is added, because no frame runs before the anchors are
    // read. They are fractions of the screen: 102 / 2340 = 0.0436 at the bottom and 2238 / 2340 =
    // 0.9564 at the top.
    world.screen().Set(1080, 2340, {0, 102, 1080, 2136});
    platform::SceneObject& o = world.CreateObject("Fitted", &Object("Canvas")->transform());
    o.AddComponent<SafeAreaFitter>();
    auto& rect = *o.GetComponent<platform::RectTransform>();
    EXPECT_NEAR(rect.anchorMin().x, 0, 1e-6);
    EXPECT_NEAR(rect.anchorMin().y, 102.0f / 2340, 1e-6);
    EXPECT_NEAR(rect.anchorMax().x, 1, 1e-6);
    EXPECT_NEAR(rect.anchorMax().y, (102.0f + 2136) / 2340, 1e-6);
}
