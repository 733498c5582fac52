// Upgrade buttons and the upgrade panel: prices, MAX, availability, purchases and which buttons are offered.
#include "framework/NumberText.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "ui/FireRateUpgradeController.h"
#include "ui/IncomeUpgradeController.h"
#include "ui/InitialLevelUpgradeController.h"
#include "ui/ShellFixture.h"
#include "ui/UpgradePanel.h"

using namespace shell_test;

namespace {
// The three button paths append to this string during static initialisation, which runs in order
// of declaration, so it has to stay above them.
const std::string kPanel = "Canvas/SafeArea/UpgradePanel";
const std::string kFire = kPanel + "/Buttons/FireRateUpgradeButton";
const std::string kIncome = kPanel + "/Buttons/IncomeUpgradeButton";
const std::string kInitial = kPanel + "/Buttons/InitialLevelUpgradeButton";
const platform::Color kWhite = platform::Color::White();
// The colour expected on the name and icon of a button that cannot be pressed, whether the wallet
// is short or the limit is reached; kWhite is expected on the name of one that can.
const platform::Color kGrey{0.8f, 0.82f, 0.88f, 1};
}  // namespace

class UpgradeButtonTest : public ShellTest {
protected:
    // Gives the asset the buttons themselves sell from, so a field changed here before Open shows
    // in the prices and limits after it.
    UpgradeVariable* Upgrade(const char* name) { return db->Load<UpgradeVariable>(name); }
    // First start (the start panel shows the upgrade panel) with a wallet, after the first-run keys.
    void Open(float wallet) {
        // All keys are written before LoadPanels so the buttons' first check already sees them.
        // The amounts stay unwritten, which is why a first fire-rate purchase ends at 2: an
        // unwritten amount reads as 1.
        prefs().SetFloat(Data::Version, 1);
        // The level key is the upgrade's name plus "Level", so InitialLevel is kept under
        // "InitialLevelLevel".
        for (const char* u : {"FireRate", "Income", "InitialLevel"}) prefs().SetInt(std::string(u) + "Level", 1);
        prefs().SetFloat(Data::TotalCurrency, wallet);
        LoadPanels();
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on after
        // it.
        ASSERT_EQ(Current(), "StartPanel");
    }
    bool Interactable(const std::string& button) { return ComponentAt<platform::Button>(button)->interactable(); }
    std::string Level(const std::string& button) { return TextAt(button + "/Face/Level"); }
    std::string Price(const std::string& button) { return TextAt(button + "/Face/Price"); }
    platform::Color NameColor(const std::string& button) {
        return ComponentAt<platform::TextLabel>(button + "/Face/Name")->color();
    }
};

TEST_F(UpgradeButtonTest, ShowsNameLevelAndPriceAndBuysAlongTheFormula) {
    Open(1000);
    EXPECT_EQ(TextAt(kFire + "/Face/Name"), "FireRate");
    // InitialPrice 50, increasePerLevel 25, increaseOfIncrease 10.
    const std::pair<int, float> prices[] = {{1, 50}, {2, 75}, {3, 110}, {4, 155}};
    // The step between prices grows by 10 each time: 50, then +25 is 75, +35 is 110, +45 is 155.
    // The wallet goes 1000, 950, 875, 765, 610, so the button stays affordable throughout.
    float wallet = 1000;
    for (auto [level, price] : prices) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Level(kFire), "LEVEL " + std::to_string(level));
        EXPECT_EQ(Price(kFire), NumberText::Default(price));
        EXPECT_TRUE(Interactable(kFire));
        Press(kFire);
        wallet -= price;
        EXPECT_EQ(Wallet(), wallet);
        EXPECT_EQ(prefs().GetInt("FireRateLevel"), level + 1);
        EXPECT_EQ(prefs().GetFloat("FireRateAmount", 1), static_cast<float>(level + 1));  // 1 + 1 per purchase
        // The purchase itself saves; nothing is left waiting for a later save.
        EXPECT_FALSE(prefs().HasUnsavedChanges());
    }
}

TEST_F(UpgradeButtonTest, ExplicitPricesFirstThenTheFormulaFromTheInitialPrice) {
    // Level 1 takes entry 0 and level 2 takes entry 1. From level 3 the formula counts from level
    // 1 as if the list did not exist, so the price jumps from 20 to 110.
    Upgrade("FireRate")->upgradePrices = {10, 20};
    Open(1000);
    EXPECT_EQ(Price(kFire), "10");
    Press(kFire);
    EXPECT_EQ(Price(kFire), "20");
    Press(kFire);
    EXPECT_EQ(Price(kFire), "110");  // level 3 by the formula: 50 + 25 + (25 + 10)
    EXPECT_EQ(Wallet(), 970);
}

TEST_F(UpgradeButtonTest, MaxLevelThreeSellsThreeLevelsThenShowsMax) {
    Upgrade("InitialLevel")->UpgradeMaxLevel = 3;  // prices 100, 250, 500 from its list
    Open(10000);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Interactable(kInitial)) << i;
        Press(kInitial);
    }
    // Levels 1, 2 and 3 can each be bought from, so the stored level ends one above the maximum,
    // and that is the state that shows MAX.
    EXPECT_EQ(prefs().GetInt("InitialLevelLevel"), 4);
    EXPECT_EQ(Wallet(), 10000 - 100 - 250 - 500);
    EXPECT_EQ(Level(kInitial), "MAX");
    // The level text carries the word MAX, so it stays while the price and the icon go.
    EXPECT_TRUE(Shown(kInitial + "/Face/Level"));
    EXPECT_FALSE(Shown(kInitial + "/Face/Price"));
    EXPECT_FALSE(Shown(kInitial + "/Face/Icon"));
    // The wallet still holds 9150, so it is the limit that disables the button, not a lack of
    // money.
    EXPECT_FALSE(Interactable(kInitial));
    EXPECT_EQ(NameColor(kInitial), kGrey);
    UiQueries::PressUiElement(world, kInitial);  // a MAX button takes no purchase
    EXPECT_EQ(Wallet(), 10000 - 850);
}

TEST_F(UpgradeButtonTest, NoLimitNeverShowsMax) {
    // The wallet is large enough for the level 5000 price, so the button's state depends on the
    // limit alone.
    Open(1e9f);
    prefs().SetInt("IncomeLevel", 5000);
    Game().SetCollectable(0);  // any wallet change re-checks every button
    EXPECT_EQ(Level(kIncome), "LEVEL 5000");
    EXPECT_EQ(Price(kIncome), NumberText::Default(Upgrade("Income")->FormulaPrice(5000)));
    EXPECT_TRUE(Interactable(kIncome));
}

TEST_F(UpgradeButtonTest, AWalletEqualToThePriceEnablesAndTooLittleDisables) {
    Open(50);
    // The comparison includes equality: a wallet of exactly the price is enough.
    EXPECT_TRUE(Interactable(kFire));  // 50 for 50
    EXPECT_EQ(NameColor(kFire), kWhite);
    EXPECT_TRUE(Interactable(kIncome));  // 40
    EXPECT_FALSE(Interactable(kInitial));  // 100
    EXPECT_EQ(NameColor(kInitial), kGrey);
    EXPECT_EQ(ComponentAt<platform::Image>(kInitial + "/Face/Icon")->color(), kGrey);
    // Unlike a MAX button, one that is merely too expensive keeps showing its price.
    EXPECT_EQ(Price(kInitial), "100");
    UiQueries::PressUiElement(world, kInitial);
    EXPECT_EQ(Wallet(), 50);
    EXPECT_EQ(prefs().GetInt("InitialLevelLevel"), 1);
}

// A purchase on one button shows on the other at once, and the other charges the level's current price.
TEST_F(UpgradeButtonTest, TwoButtonsOfOneUpgradeStayInStep) {
    Open(200);
    // The income button sells the fire-rate upgrade too; re-enabling it runs its check.
    auto* second = ComponentAt<IncomeUpgradeController>(kIncome);
    second->upgradeVar = Upgrade("FireRate");
    Object(kIncome)->SetActive(false);
    Object(kIncome)->SetActive(true);
    EXPECT_EQ(Price(kIncome), "50");

    Press(kFire);
    // The 150 left covers the next price of 75, so both buttons stay enabled.
    EXPECT_EQ(Wallet(), 150);
    for (const std::string& b : {kFire, kIncome}) {
        EXPECT_EQ(Level(b), "LEVEL 2") << b;
        EXPECT_EQ(Price(b), "75") << b;
        EXPECT_TRUE(Interactable(b)) << b;
    }
    Press(kIncome);
    // Now 75 is left against a price of 110, so both turn off although only one was pressed.
    EXPECT_EQ(Wallet(), 75);
    EXPECT_EQ(prefs().GetInt("FireRateLevel"), 3);
    for (const std::string& b : {kFire, kIncome}) {
        EXPECT_EQ(Level(b), "LEVEL 3") << b;
        EXPECT_EQ(Price(b), "110") << b;
        EXPECT_FALSE(Interactable(b)) << b;
    }
}

TEST_F(UpgradeButtonTest, PurchasesApplyTheirEffectsAndPulse) {
    prefs().SetString(Data::Vibration, Data::Enabled);
    prefs().SetFloat("InitialLevelAmount", 0);  // its first-run amount; an unwritten amount reads as 1
    Open(10000);
    // Static, because the member functions of a local class cannot use the automatic variables
    // around it. They keep their values if the test is repeated in one process, hence the reset
    // below.
    static int fire, initial;
    fire = initial = 0;
    struct On {
        static void Fire() { ++fire; }
        static void Initial() { ++initial; }
    };
    FireRateUpgradeController::OnFireRateUpgraded.Subscribe(&On::Fire);
    InitialLevelUpgradeController::OnInitialLevelUpgraded.Subscribe(&On::Initial);
    // Drops whatever loading may have requested, so the count of three below covers the purchases
    // alone.
    haptics->ClearRequests();
    Press(kFire);
    Press(kInitial);
    Press(kIncome);
    // The events are static and outlive this test, so the handlers come off before the ASSERT
    // below, which would return early on failure.
    FireRateUpgradeController::OnFireRateUpgraded.Unsubscribe(&On::Fire);
    InitialLevelUpgradeController::OnInitialLevelUpgraded.Unsubscribe(&On::Initial);
    EXPECT_EQ(fire, 1);
    EXPECT_EQ(initial, 1);
    EXPECT_EQ(prefs().GetInt(Data::Income), 1);
    EXPECT_TRUE(prefs().HasUnsavedChanges());  // the income count waits for the next save
    ASSERT_EQ(haptics->requests().size(), 3u);
    for (const auto& r : haptics->requests()) EXPECT_STREQ(r.name(), "SoftImpact");
    EXPECT_EQ(prefs().GetFloat("InitialLevelAmount", 1), 1.0f);  // 0 + 1
    EXPECT_EQ(prefs().GetFloat("IncomeAmount", 1), 2.0f);        // unwritten: 1 + 1
}

TEST_F(UpgradeButtonTest, StartingALevelHidesTheButtonsUntilTheGameOverPanel) {
    Open(1000);
    for (const auto& b : {kFire, kIncome, kInitial}) EXPECT_TRUE(Shown(b)) << b;
    Press("Canvas/SafeArea/StartPanel/StartArea");
    EXPECT_FALSE(Shown(kPanel));  // shown with the start and game-over panels only
    for (const auto& b : {kFire, kIncome, kInitial}) {
        // The panel is already hidden, so this looks at the button's own flag: each button has
        // switched itself off as well.
        EXPECT_FALSE(Object(b)->activeSelf()) << b;
        // Starting the level narrows the mask to the game-over panel, which is why the buttons
        // return there.
        EXPECT_EQ(ComponentAt<UpgradeButtonController>(b)->upgradeButtonShownPanels, Panel::gameOverPanel);
    }
    Game().GameOver();
    EXPECT_TRUE(Shown(kPanel));
    for (const auto& b : {kFire, kIncome, kInitial}) EXPECT_TRUE(Shown(b)) << b;
}

TEST_F(UpgradeButtonTest, PanelFollowsItsMainPanelsAndShowsItsBackdropAtStepOne) {
    Open(0);
    auto& panel = PanelOf<UpgradePanel>();
    EXPECT_TRUE(panel.isSelected(Panel::startPanel));
    // One shared bit is enough: gameOverPanel selects it even next to gamePlayPanel, which alone
    // would not.
    EXPECT_TRUE(panel.isSelected(Panel::gameOverPanel | Panel::gamePlayPanel));
    EXPECT_FALSE(panel.isSelected(Panel::gamePlayPanel | Panel::levelCompletedPanel));
    EXPECT_TRUE(Shown(kPanel));
    EXPECT_FALSE(ComponentAt<platform::Image>(kPanel)->enabled());
    EXPECT_EQ(panel.upgradeButtons.size(), 3u);

    // Ends the first run by hand so the panels can load a second time with another tutorial step.
    // The framework calls TearDown again after the test, so it has to bear a second call.
    TearDown();
    prefs().SetInt(Data::Tutorial, 1);
    LoadPanels();
    EXPECT_EQ(Current(), "GamePlayPanel");
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_TRUE(ComponentAt<platform::Image>(kPanel)->enabled());
}
