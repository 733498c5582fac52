// The level-completed and game-over panels: texts from before the completion, the reward bar, their buttons.
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "ui/GameOverPanel.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {
const std::string kDone = "Canvas/SafeArea/LevelCompletedPanel/";
const std::string kOver = "Canvas/SafeArea/GameOverPanel/";
}  // namespace

// Each test here writes the stored data, loads a level scene on its gameplay panel, ends the level
// through Game() and reads the end panel that follows. The stored data outlives a scene, which
// lets one test play several levels in turn.
class EndPanelsTest : public ShellTest {
protected:
    // A level scene that opens on the gameplay panel at the given level.
    void PlayLevel(int level, float wallet = 0) {
        // The data is written before LoadPanels because the scene takes its level and wallet from
        // it as it starts.
        prefs().SetFloat(Data::Version, 1);
        prefs().SetInt(Data::Tutorial, 1);
        prefs().SetInt(Data::Level, level);
        prefs().SetFloat(Data::TotalCurrency, wallet);
        LoadPanels();
        // A fatal assertion leaves only this helper; the test that called it runs on.
        ASSERT_EQ(Current(), "GamePlayPanel");
    }
    // Looked up afresh at each call, since every PlayLevel loads another scene and a kept pointer
    // would belong to the old one.
    platform::Image* Fill() { return ComponentAt<platform::Image>(kDone + "ProgressSlider/Fill"); }
};

TEST_F(EndPanelsTest, RewardBarOverLevelsOneToSeven) {
    struct Case {
        int level;
        bool shown;
        const char* text;
        const char* picture;
        float from, to;
        // The unlock count carries over from one case to the next: level 3 raises it to 1, which
        // is why level 4 shows RewardDisc, and level 6 raises it to 2. The cases therefore have to
        // run in this order.
        int rewardsAfter;
    };
    const float third = 1.0f / 3;
    const Case cases[] = {
        {1, true, "%33", "RewardRing", 0, third, 0},
        {2, true, "%66", "RewardRing", third, 2 * third, 0},
        {3, true, "UNLOCKED", "RewardRing", 2 * third, 1, 1},
        {4, true, "%33", "RewardDisc", 0, third, 1},
        {5, true, "%66", "RewardDisc", third, 2 * third, 1},
        {6, true, "UNLOCKED", "RewardDisc", 2 * third, 1, 2},
        {7, false, nullptr, nullptr, 0, 0, 2},  // every reward taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Ends the scene of the previous round by hand. The reward count has to survive this, as
        // the later rows build on it.
        TearDown();
        PlayLevel(c.level);
        Game().LevelCompleted();
        ASSERT_EQ(Current(), "LevelCompletedPanel");
        EXPECT_EQ(TextAt(kDone + "Level"), "Level " + std::to_string(c.level));  // the level just completed
        EXPECT_EQ(prefs().GetInt(Data::CurrentCharacter), c.rewardsAfter);
        EXPECT_EQ(Shown(kDone + "ProgressSlider"), c.shown);
        // With the bar hidden, the row's text and picture are null and must not reach the
        // comparisons below.
        if (!c.shown) continue;
        EXPECT_EQ(TextAt(kDone + "ProgressSlider/Fill/Text"), c.text);
        ASSERT_NE(Fill()->sprite(), nullptr);
        EXPECT_EQ(Fill()->sprite()->name(), c.picture);
        // For level 2 the bar starts at 0.3333 and already reads 0.3433 when the panel is up,
        // before a frame has passed.
        EXPECT_NEAR(Fill()->fillAmount(), c.from + (c.from < c.to ? 0.01f : 0), 1e-5f);  // the first step is taken
        Seconds(1.5f);  // 34 steps at most, each waiting two frames of 1/60 s
        // The fill moves in whole steps of 0.01 and may pass its target by less than one step: 34
        // steps from 0.3333 end at 0.6733, against a target of 0.6667. The small extras absorb
        // float rounding.
        EXPECT_GE(Fill()->fillAmount(), c.to - 1e-6f);
        EXPECT_LT(Fill()->fillAmount(), c.to + 0.0101f);
    }
}

TEST_F(EndPanelsTest, FillStepsTakeAFortiethOfASecondEach) {
    PlayLevel(2);
    Game().LevelCompleted();
    // From a third to two thirds in steps of 0.01, one per wait of 0.025 s: 34 steps, the first at once.
    // Frames of 0.03 s give one step each.
    EXPECT_NEAR(Fill()->fillAmount(), 1.0f / 3 + 0.01f, 1e-6f);
    // With the first step this makes 33: 0.3333 + 0.33 = 0.6633, still short of 0.6667. The next
    // frame brings the 34th and 0.6733.
    Frames(32, 0.03f);
    EXPECT_LT(Fill()->fillAmount(), 2.0f / 3);
    Frames(1, 0.03f);
    EXPECT_GE(Fill()->fillAmount(), 2.0f / 3);
    float end = Fill()->fillAmount();
    // Exact equality is right here, because a finished fill must not write another step.
    Frames(5, 0.03f);
    EXPECT_EQ(Fill()->fillAmount(), end);
}

TEST_F(EndPanelsTest, CompletedPanelShowsTheWalletFromBeforeTheBanking) {
    PlayLevel(4, 1520.5f);
    // Currency of the running level, not banked yet. Had the panel read the wallet after the
    // banking, 1820.5 would show as 1.8K.
    Session().Value = 300;
    Game().LevelCompleted();
    EXPECT_EQ(TextAt(kDone + "Wallet/Amount"), "1.5K");
    EXPECT_EQ(Wallet(), 1820.5f);
    EXPECT_TRUE(Shown(kDone + "SettingsButton"));
    EXPECT_FALSE(Shown(kDone + "RetryButton"));
}

TEST_F(EndPanelsTest, GameOverShowsThePlainWalletAndLevel) {
    PlayLevel(5, 1520.5f);
    Game().GameOver();
    ASSERT_EQ(Current(), "GameOverPanel");
    // The same amount that the completed panel shortens to 1.5K is written out in full on this
    // one.
    EXPECT_EQ(TextAt(kOver + "Wallet/Amount"), "1520.5");
    EXPECT_EQ(TextAt(kOver + "Level"), "Level 5");
    // Losing keeps the stored level, whereas a completion moves it on by one.
    EXPECT_EQ(prefs().GetInt(Data::Level), 5);
    // The gameplay panel is replaced and not remembered, so there is no way back from game over
    // into the lost level.
    EXPECT_TRUE(PanelManager::instance()->_history.empty());
    EXPECT_FALSE(Shown("Canvas/SafeArea/GamePlayPanel"));
}

TEST_F(EndPanelsTest, NextLevelLoadsTheNewLevelsScene) {
    PlayLevel(1);
    Game().LevelCompleted();
    Press(kDone + "NextLevelButton");
    // Build list: Loader, TestPanels, Level 1..3; the next level is 2.
    EXPECT_TRUE(platform::Log::Contains("Check 2: Real Level - 2 , Scene Count - 5"));
    EXPECT_EQ(scenes->activeSceneName(), "Level 2");
}

TEST_F(EndPanelsTest, TapToRestartReloadsTheScene) {
    PlayLevel(2);
    Session().Value = 70;
    Game().GameOver();
    // The reference turns false once its object is destroyed, so it can still be tested after the
    // reload, when a raw pointer would dangle.
    platform::Ref<platform::SceneObject> before(Object("Canvas"));
    Press(kOver + "TapToRestartButton");
    Frames(1);  // the reloaded scene starts
    EXPECT_FALSE(before);
    EXPECT_EQ(Current(), "GamePlayPanel");
    EXPECT_EQ(Session().Value, 0);
}

TEST_F(EndPanelsTest, SettingsFromAnEndPanelReturnsToIt) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "completed" : "game over");
        TearDown();
        PlayLevel(2);
        if (won) Game().LevelCompleted();
        else Game().GameOver();
        // Remembered by name, so that one check serves both end panels.
        std::string end = Current();
        Press((won ? kDone : kOver) + "SettingsButton");
        EXPECT_EQ(Current(), "SettingsPanel");
        Press("Canvas/SafeArea/SettingsPanel/Card/CloseButton");
        EXPECT_EQ(Current(), end);
    }
}

// Back from the settings, the completed panel is as it was: the level just completed, its reward text and picture, the
// bar filling on to its target, and no second unlock. Its overlays come back with it.
TEST_F(EndPanelsTest, ClosingTheSettingsRestoresTheCompletedPanelWithoutCountingAgain) {
    // Static because a member function of a local struct cannot use the automatic variables around
    // it, and the event takes a plain function.
    static int shown;
    struct Counter {
        static void On() { ++shown; }
    };
    const struct {
        int level;
        const char* text;
        float to;
        // At 0.3 s the bar is still on its way; at 1.5 s it has finished. Both moments must
        // survive the trip to the settings.
        float openAfter;  // seconds into the fill
    } cases[] = {{2, "%66", 2.0f / 3, 0.3f}, {3, "UNLOCKED", 1, 0.3f}, {3, "UNLOCKED", 1, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " after " + std::to_string(c.openAfter));
        TearDown();
        // Each level 3 round unlocks a reward. Without this reset the second one would start with
        // a count of 1 and show RewardDisc.
        prefs().SetInt(Data::CurrentCharacter, 0);
        PlayLevel(c.level);
        shown = 0;
        // Subscribed before the completion, so that the first showing is counted too.
        LevelCompletedPanel::OnLevelCompletedPanelShown.Subscribe(&Counter::On);
        Game().LevelCompleted();
        // Read after the completion, so an unlock at level 3 is already in it and a second one
        // would show as a difference.
        const int rewards = prefs().GetInt(Data::CurrentCharacter);
        const std::string wallet = TextAt(kDone + "Wallet/Amount");
        Seconds(c.openAfter);
        // The second round catches state that is restored once and then lost.
        for (int round = 0; round < 2; ++round) {
            Press(kDone + "SettingsButton");
            ASSERT_EQ(Current(), "SettingsPanel");
            Seconds(0.2f);
            Press("Canvas/SafeArea/SettingsPanel/Card/CloseButton");
            ASSERT_EQ(Current(), "LevelCompletedPanel");
            EXPECT_EQ(TextAt(kDone + "Level"), "Level " + std::to_string(c.level));
            EXPECT_EQ(TextAt(kDone + "ProgressSlider/Fill/Text"), c.text);
            EXPECT_EQ(TextAt(kDone + "Wallet/Amount"), wallet);
            // At level 3 the count has already gone up, yet the picture has to stay that of the
            // reward just unlocked.
            EXPECT_EQ(Fill()->sprite()->name(), "RewardRing");
            EXPECT_EQ(prefs().GetInt(Data::CurrentCharacter), rewards);
            EXPECT_EQ(prefs().GetInt(Data::Level), c.level + 1);
        }
        // One showing from the completion and one from each of the two returns.
        EXPECT_EQ(shown, 3);
        Seconds(1.5f);
        EXPECT_GE(Fill()->fillAmount(), c.to - 1e-6f);
        EXPECT_LT(Fill()->fillAmount(), c.to + 0.0101f);
        // Pairs with the Subscribe of this round, since the event outlives the scene and the next
        // round subscribes again.
        LevelCompletedPanel::OnLevelCompletedPanelShown.Unsubscribe(&Counter::On);
    }
}
