// The developer page in the real program: with --dev a script opens it from the start panel, lowers an upgrade's
// price, saves, buys the upgrade at the new price and starts the level from the page.
#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "platform/prefs/PreferenceStore.h"

namespace e2e {
namespace {

const std::string kSafe = "Canvas/SafeArea/";
const std::string kDev = kSafe + "StartPanel/DeveloperPageButton";
const std::string kPage = kSafe + "DeveloperPage/";
const std::string kEditor = kSafe + "DeveloperEditor/";

void SeedWallet(GameRun& game, float wallet) {
    platform::PreferenceStore store((game.dataDir() / "prefs.db").string());
    store.SetFloat("Version", 1);  // past the first run, so the wallet stays
    store.SetFloat("TotalCurrency", wallet);
    ASSERT_TRUE(store.Save());
}

Script EditFireRatePriceThenStart() {
    Script s;
    s.Press(0.5, kDev)
        .Press(0.8, kPage + "List/FireRate")
        .Press(1.1, kEditor + "Rows/Initial Price/Input")
        .Key(1.2, "Backspace")
        .Key(1.3, "Backspace")
        .Type(1.4, "7")
        .Key(1.5, "Return")
        .Press(1.7, kEditor + "SaveButton")
        .Press(1.9, kPage + "BackButton")
        .Press(2.1, kSafe + "UpgradePanel/Buttons/FireRateUpgradeButton")
        .Press(2.4, kDev)
        .Press(2.7, kPage + "StartButton");
    return s;
}

TEST(DeveloperPageRunTest, AnUpgradePriceEditedOnThePageIsTheOneCharged) {
    GameRun game;
    SeedWallet(game, 100);
    RunResult run = game.Run(EditFireRatePriceThenStart(), 3.5, {"--dev"});
    ASSERT_TRUE(run.ok()) << run.Describe();
    EXPECT_EQ(run.CountLog("no active UI element"), 0) << run.log;
    EXPECT_EQ(run.CountLog("Developer page: saved FireRate"), 1) << run.log;
    EXPECT_EQ(run.IntPref("FireRateLevel"), 2);
    EXPECT_FLOAT_EQ(run.dump.value("wallet", -1.0f), 93) << run.Describe();  // 100 less the new price, not 50
    EXPECT_EQ(run.panel(), "GamePlayPanel");
    // The price lives in the asset only: nothing of it was stored.
    EXPECT_TRUE(run.Pref("FireRateInitialPrice").is_null());

    // Without the switch there is no DEV button to press.
    GameRun player;
    RunResult plain = player.Run(Script().Press(0.5, kDev), 1.0);
    ASSERT_TRUE(plain.ok()) << plain.Describe();
    EXPECT_EQ(plain.CountLog("no active UI element at \"" + kDev + "\""), 1) << plain.log;
}

}  // namespace
}  // namespace e2e
