/*
 * Checks the first-run values in the preference store, the bool helpers built on it and the price
 * of an upgrade at a given level. The tests that use a store make their own, run the set-up or a
 * helper on it, then read the keys back by their literal names, so a renamed key fails here. The
 * set-up takes pointers to upgrades and a wallet owned by the test.
 */
#include <gtest/gtest.h>

#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "platform/core/Registry.h"
#include "platform/prefs/PreferenceStore.h"

using platform::PreferenceStore;

namespace {
// The fields not set here keep their defaults, which is enough because the set-up tests look at
// name and initial value alone.
UpgradeVariable MakeUpgrade(std::string name, float initialValue) {
    UpgradeVariable u;
    u.UpgradeName = std::move(name);
    u.InitialValue = initialValue;
    return u;
}
}  // namespace

TEST(DataTest, FirstRunDefaults) {
    PreferenceStore prefs;
    FloatVariable wallet;
    wallet.Value = 50;
    UpgradeVariable fire = MakeUpgrade("FireRate", 0.8f), income = MakeUpgrade("Income", 1.5f);
    Data::InitializePlayerPrefs(prefs, {&fire, &income}, &wallet);
    // The fallback of -1 differs from the expected values, so a missing key fails even where 0 is
    // expected.
    EXPECT_EQ(prefs.GetInt("Level", -1), 1);
    EXPECT_EQ(prefs.GetInt("Tutorial", -1), 0);
    EXPECT_FLOAT_EQ(prefs.GetFloat("FireRate", -1), 0.8f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("RingSpeed", -1), 4.0f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("TotalCurrency", -1), 50.0f);
    EXPECT_EQ(prefs.GetString("Sound"), "Enabled");
    EXPECT_EQ(prefs.GetString("Vibration"), "Enabled");
    // An upgrade's name is the prefix of its keys: Income gives IncomeAmount, which takes the
    // InitialValue 1.5.
    EXPECT_EQ(prefs.GetInt("FireRateLevel", -1), 1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("IncomeAmount", -1), 1.5f);
    EXPECT_EQ(prefs.GetInt("AppTrackingTransparencyShown", -1), 0);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Version", -1), 1.0f);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
}

TEST(DataTest, SecondStartKeepsValuesAndHalfVersionResets) {
    PreferenceStore prefs;
    FloatVariable wallet;
    wallet.Value = 50;
    Data::InitializePlayerPrefs(prefs, {}, &wallet);
    prefs.SetInt("Level", 7);
    // The wallet asset now differs from the stored 50, so the next start shows whether it is read
    // again.
    wallet.Value = 999;
    Data::InitializePlayerPrefs(prefs, {}, &wallet);
    EXPECT_EQ(prefs.GetInt("Level"), 7);
    EXPECT_FLOAT_EQ(prefs.GetFloat("TotalCurrency"), 50.0f);
    // A stored Version of 0.5 makes the next start a first run: level 7 goes back to 1 and the
    // wallet's 999 is taken.
    prefs.SetFloat("Version", 0.5f);
    Data::InitializePlayerPrefs(prefs, {}, &wallet);
    EXPECT_EQ(prefs.GetInt("Level"), 1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("TotalCurrency"), 999.0f);
}

TEST(DataTest, SameUpgradeNameSharesKeysLaterWins) {
    PreferenceStore prefs;
    UpgradeVariable a = MakeUpgrade("Speed", 1), b = MakeUpgrade("Speed", 3);
    // Both upgrades write SpeedAmount, so the 3 of the one listed last remains. The null wallet
    // gives a currency of 0.
    Data::InitializePlayerPrefs(prefs, {&a, &b}, nullptr);
    EXPECT_FLOAT_EQ(prefs.GetFloat("SpeedAmount"), 3.0f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("TotalCurrency", -1), 0.0f);
}

TEST(DataTest, BoolIsStoredAsIntAndOnlyOneIsTrue) {
    PreferenceStore prefs;
    Data::SetBool(prefs, "AppTrackingTransparencyShown", true);
    EXPECT_EQ(prefs.GetInt("AppTrackingTransparencyShown"), 1);
    // The key exists, so the fallback of true is not used, and 2 does not read as true.
    prefs.SetInt("AppTrackingTransparencyShown", 2);
    EXPECT_FALSE(Data::GetBool(prefs, "AppTrackingTransparencyShown", true));
    EXPECT_TRUE(Data::GetBool(prefs, "Missing", true));
    EXPECT_FALSE(Data::GetBool(prefs, "Missing", false));
}

TEST(DataTest, UpgradePrices) {
    UpgradeVariable u;
    u.upgradePrices = {10, 25};
    u.InitialPrice = 10;
    u.increasePerLevel = 5;
    u.increaseOfIncrease = 2;
    // Levels 1 and 2 come from the list. After it the formula counts from InitialPrice, not from
    // the last listed price: level 3 is 10 + 5 + 7 = 22 and level 4 adds 9 for 31.
    const std::pair<int, float> table[] = {{1, 10}, {2, 25}, {3, 22}, {4, 31}};
    for (auto [level, price] : table) EXPECT_FLOAT_EQ(u.PriceAtLevel(level), price) << "level " << level;
    // With an empty list the formula also covers the first levels, so level 2 is 10 + 5 = 15
    // instead of 25.
    u.upgradePrices.clear();
    EXPECT_FLOAT_EQ(u.PriceAtLevel(1), 10);
    EXPECT_FLOAT_EQ(u.PriceAtLevel(2), 15);
    EXPECT_FLOAT_EQ(u.PriceAtLevel(3), 22);
}

TEST(DataTest, AssetTypesAreRegisteredByName) {
    for (const char* name : {"BoolVariable", "IntVariable", "FloatVariable", "StringVariable", "IntListVariable",
                             "FloatListVariable", "ClampVariable", "Materials", "UpgradeVariable"})
        EXPECT_NE(platform::AssetRegistry::Find(name), nullptr) << name;
}
