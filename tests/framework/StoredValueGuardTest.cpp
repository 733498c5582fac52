// Damaged saves: a store without a usable "Version" gets the first-run defaults only after a copy of it is kept and
// the lost keys are named; numbers the game cannot use are logged once per key and read as a sane value.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/TutorialProgress.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace fs = std::filesystem;
using platform::Log;
using platform::PreferenceStore;

namespace {

class StoredValueGuard : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "guard-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = (dir_ / "prefs.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    static int LinesWith(const std::string& fragment) {
        int n = 0;
        for (const std::string& l : Log::Captured()) n += l.find(fragment) != std::string::npos;
        return n;
    }
    // A player on level 7 with 350 in the wallet and sound off, saved.
    void SavePlayer() {
        PreferenceStore prefs(file_);
        FloatVariable wallet;
        wallet.Value = 50;
        Data::InitializePlayerPrefs(prefs, {}, &wallet);
        prefs.SetInt(Data::Level, 7);
        prefs.SetFloat(Data::TotalCurrency, 350);
        prefs.SetString(Data::Sound, Data::Disabled);
        ASSERT_TRUE(prefs.Save());
    }

    fs::path dir_;
    std::string file_;
};

struct VersionCase {
    const char* name;
    const char* sql;  // what is done to "Version"
    const char* was;
};

class BadVersion : public StoredValueGuard, public testing::WithParamInterface<VersionCase> {};

TEST_P(BadVersion, ResetsToFirstRunDefaultsAfterKeepingACopyAndNamingTheLostKeys) {
    SavePlayer();
    Sql(GetParam().sql);
    Log::ClearCapture();
    PreferenceStore prefs(file_);
    FloatVariable wallet;
    wallet.Value = 50;
    Data::InitializePlayerPrefs(prefs, {}, &wallet);

    // The outcome of a first run, as before.
    EXPECT_EQ(prefs.GetInt(Data::Level), 1);
    EXPECT_FLOAT_EQ(prefs.GetFloat(Data::TotalCurrency), 50.0f);
    EXPECT_EQ(prefs.GetString(Data::Sound), Data::Enabled);
    EXPECT_FLOAT_EQ(prefs.GetFloat(Data::Version), 1.0f);
    // One line naming what "Version" held, where the copy is and every key that lost its value.
    const std::string copy = file_ + ".before-reset-1";
    EXPECT_EQ(LinesWith("gets the first-run defaults"), 1);
    EXPECT_EQ(LinesWith(std::string("(") + GetParam().was + ")"), 1) << GetParam().was;
    EXPECT_EQ(LinesWith("copied to \"" + copy + "\""), 1);
    EXPECT_EQ(LinesWith("Reset: TotalCurrency (was 350), Level (was 7), Sound (was \"Disabled\")"), 1);
    // The copy holds the progress as it was saved.
    PreferenceStore kept(copy);
    EXPECT_EQ(kept.GetInt(Data::Level), 7);
    EXPECT_FLOAT_EQ(kept.GetFloat(Data::TotalCurrency), 350.0f);
    EXPECT_EQ(kept.GetString(Data::Sound), Data::Disabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadVersion,
    testing::Values(VersionCase{"Missing", "DELETE FROM prefs WHERE key = 'Version'", "missing"},
                    VersionCase{"Half", "UPDATE prefs SET value = 0.5 WHERE key = 'Version'", "holding 0.5"},
                    // A NaN is kept as its bit pattern.
                    VersionCase{"NaN", "UPDATE prefs SET value = 2143289344 WHERE key = 'Version'", "holding nan"},
                    VersionCase{"Text", "UPDATE prefs SET value = 'one' WHERE key = 'Version'", "missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredValueGuard, FreshInstallAndAnUntouchedStoreAreNotReported) {
    {
        PreferenceStore prefs(file_);
        Data::InitializePlayerPrefs(prefs, {}, nullptr);
    }
    // Defaults over defaults (a store that never got its "Version" but holds nothing else) lose nothing.
    Sql("DELETE FROM prefs WHERE key = 'Version'");
    PreferenceStore prefs(file_);
    Data::InitializePlayerPrefs(prefs, {}, nullptr);
    EXPECT_EQ(LinesWith("first-run defaults"), 0);
    EXPECT_FALSE(fs::exists(file_ + ".before-reset-1"));
}

struct ValueCase {
    const char* name;
    const char* sql;  // the stored row
    float wallet;     // what the wallet reads
    int upgradeLevel; // what the RingSpeed upgrade's level reads
    int tutorial;     // the stored step as read
    const char* logged;
};

class UnusableValue : public StoredValueGuard, public testing::WithParamInterface<ValueCase> {};

TEST_P(UnusableValue, IsLoggedOnceAndReadsSaneWithoutRewritingAnything) {
    const ValueCase& c = GetParam();
    SavePlayer();
    Sql(std::string("INSERT OR REPLACE INTO prefs(key, type, value) VALUES") + c.sql);
    Log::ClearCapture();
    PreferenceStore prefs(file_);
    for (int read = 0; read < 3; ++read) {
        EXPECT_FLOAT_EQ(Data::GetWallet(prefs), c.wallet);
        EXPECT_EQ(Data::GetUpgradeLevel(prefs, "RingSpeed"), c.upgradeLevel);
        EXPECT_EQ(TutorialProgress::ToStored(TutorialProgress::Read(prefs)), c.tutorial);
    }
    if (*c.logged) {
        EXPECT_EQ(LinesWith(c.logged), 1) << "once per key, with the value";
    } else {
        EXPECT_TRUE(Log::Captured().empty());
    }
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    EXPECT_EQ(prefs.GetInt(Data::Level), 7) << "other keys untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableValue,
    testing::Values(
        ValueCase{"WalletInRange", "('TotalCurrency', 'float', 1e15)", 1e15f, 1, 0, ""},
        ValueCase{"WalletOf1e308", "('TotalCurrency', 'float', 1e308)", 0, 1, 0,
                  "\"TotalCurrency\" holds inf, outside 0 to 1000000000000000; it reads as 0"},
        ValueCase{"WalletNegative", "('TotalCurrency', 'float', -20.5)", 0, 1, 0,
                  "\"TotalCurrency\" holds -20.5, outside 0 to 1000000000000000; it reads as 0"},
        ValueCase{"WalletNaN", "('TotalCurrency', 'float', 2143289344)", 0, 1, 0, "\"TotalCurrency\" holds nan"},
        ValueCase{"WalletNegativeInfinity", "('TotalCurrency', 'float', -1e308)", 0, 1, 0,
                  "\"TotalCurrency\" holds -inf"},
        // An integer in a float key is a number by value, not a bit pattern (100 once read as 1.4e-43).
        ValueCase{"WalletStoredAsInteger", "('TotalCurrency', 'float', 100)", 100, 1, 0,
                  "key \"TotalCurrency\" of type \"float\" holds an integer value \"100\"; it is read by value"},
        ValueCase{"SpeedLevelHuge", "('RingSpeedLevel', 'int', 1000000000)", 350, 1000000, 0,
                  "\"RingSpeedLevel\" holds 1000000000, outside 1 to 1000000; it reads as 1000000"},
        ValueCase{"UpgradeLevelZero", "('RingSpeedLevel', 'int', 0)", 350, 1, 0, "\"RingSpeedLevel\" holds 0"},
        ValueCase{"LevelStoredAsReal", "('RingSpeedLevel', 'int', 4.0)", 350, 4, 0,
                  "key \"RingSpeedLevel\" of type \"int\" holds a real value \"4.0\"; it is read by value"},
        ValueCase{"TutorialNegative", "('Tutorial', 'int', -1)", 350, 1, 0,
                  "\"Tutorial\" holds -1, outside 0 to 2147483647; it reads as 0"},
        // Ring purchases raise the step without bound: a high step is a real one.
        ValueCase{"TutorialHigh", "('Tutorial', 'int', 999)", 350, 1, 999, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
