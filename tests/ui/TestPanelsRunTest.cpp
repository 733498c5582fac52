// A whole level of the panel test scene, driven the way the headless game program drives it: presses on UI
// elements by scene path, and the current panel and the wallet read back.
#include "platform/core/SceneObject.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

class TestPanelsRunTest : public ShellTest {};

TEST_F(TestPanelsRunTest, StartGameplayCompletedBanksTheLevelsCurrency) {
    LoadPanels();  // a fresh installation: the first-run keys are written, the start panel comes first
    EXPECT_EQ(prefs().GetInt(Data::Level), 1);
    std::vector<std::string> panels{Current()};

    Press("Canvas/SafeArea/StartPanel/StartArea");
    panels.push_back(Current());

    // The mode collects 25 into the running level's currency (the icon slides to the wallet first).
    platform::SceneObject& pickup = world.CreateObject("Pickup");
    Game().Collect(pickup, 25, false);
    Seconds(0.6f);
    EXPECT_EQ(Session().Value, 25);
    EXPECT_EQ(UiQueries::WalletValue(world), 0);

    Press("TestCanvas/CompleteLevel");
    panels.push_back(Current());
    EXPECT_EQ(panels, (std::vector<std::string>{"StartPanel", "GamePlayPanel", "LevelCompletedPanel"}));
    EXPECT_EQ(prefs().GetInt(Data::Level), 2);
    EXPECT_EQ(prefs().GetInt(Data::Tutorial), 1);
    EXPECT_EQ(UiQueries::WalletValue(world), 25);
    EXPECT_FALSE(prefs().HasUnsavedChanges());

    Press("TestCanvas/CompleteLevel");  // a second report of the same end changes nothing
    EXPECT_EQ(prefs().GetInt(Data::Level), 2);
    EXPECT_EQ(UiQueries::WalletValue(world), 25);
}

TEST_F(TestPanelsRunTest, GameOverKeepsTheLevel) {
    LoadPanels();
    Press("Canvas/SafeArea/StartPanel/StartArea");
    Press("TestCanvas/FailLevel");
    EXPECT_EQ(Current(), "GameOverPanel");
    EXPECT_EQ(prefs().GetInt(Data::Level), 1);
}

TEST_F(TestPanelsRunTest, PressReportsWhatItCannotPress) {
    LoadPanels();
    EXPECT_FALSE(UiQueries::PressUiElement(world, "Canvas/SafeArea/StartPanel/Nothing"));
    EXPECT_TRUE(platform::Log::Contains("press: no UI element at \"Canvas/SafeArea/StartPanel/Nothing\""));
    EXPECT_FALSE(UiQueries::PressUiElement(world, "Canvas/SafeArea/PausePanel/ContinueButton"));
    EXPECT_TRUE(platform::Log::Contains("press: the UI element at \"Canvas/SafeArea/PausePanel/ContinueButton\" is not active"));
    EXPECT_FALSE(UiQueries::PressUiElement(world, "Main Camera"));
    EXPECT_TRUE(platform::Log::Contains("press: the UI element at \"Main Camera\" takes no pointer events"));
    EXPECT_FALSE(UiQueries::PressUiElement(world, ""));
    EXPECT_EQ(Current(), "StartPanel");
}

TEST_F(TestPanelsRunTest, APressGoesToTheElementsHandlerAboveALabel) {
    LoadPanels();
    // The label inside the settings button has no handler; the press goes up to the button.
    Press("Canvas/SafeArea/StartPanel/SettingsButton/Icon");
    EXPECT_EQ(Current(), "SettingsPanel");
}

TEST(UiQueriesWithoutPanels, EmptyPanelNameAndZeroWallet) {
    platform::World world;
    world.EmplaceSystem<platform::Prefs>();
    EXPECT_EQ(UiQueries::CurrentPanelClassName(world), "");
    EXPECT_EQ(UiQueries::WalletValue(world), 0);
}
