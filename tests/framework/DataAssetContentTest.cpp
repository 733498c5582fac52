// Every data-asset type of the framework loads from content by its class name and field names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "framework/DataAssets.h"
#include "framework/PitchAudioEvent.h"
#include "framework/SimpleAudioEvent.h"
#include "framework/SpriteManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/canvas/Sprite.h"
#include "platform/content/AssetDatabase.h"

namespace {
// Gives each test an empty content folder and a database over it. The process id in the folder
// name keeps test processes running at the same time from deleting each other's files.
class DataAssetContentTest : public ::testing::Test {
protected:
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("pr_data_assets_" + std::to_string(::getpid()));
    std::unique_ptr<platform::AssetDatabase> db;

    void SetUp() override {
        // Clears what an earlier process with the same id may have left behind.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets");
        // The database is built before a test writes its assets, so these tests rely on Load
        // finding files that appeared after construction.
        db = std::make_unique<platform::AssetDatabase>(root);
    }
    void TearDown() override {
        // The database goes before the folder it reads from.
        db.reset();
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        std::filesystem::remove_all(root, ec);
    }
    // The file name without its extension is the name a test passes to Load. The temporary stream
    // closes at the end of the statement, so the text is on disk before any Load.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / "assets" / (name + ".json")) << text; }
};
}  // namespace

TEST_F(DataAssetContentTest, VariablesAndUpgrades) {
    Write("B", R"({"class": "BoolVariable", "fields": {"Id": 1, "Value": true}})");
    Write("I", R"({"class": "IntVariable", "fields": {"Id": 2, "Value": -7}})");
    Write("F", R"({"class": "FloatVariable", "fields": {"Id": 3, "Value": 5.2}})");
    Write("S", R"({"class": "StringVariable", "fields": {"Id": 4, "Value": "paint"}})");
    Write("IL", R"({"class": "IntListVariable", "fields": {"Id": 5, "Value": [1, 2, 3]}})");
    Write("FL", R"({"class": "FloatListVariable", "fields": {"Id": 6, "Value": [0.5, 1.5]}})");
    Write("C", R"({"class": "ClampVariable", "fields": {"Id": 7, "MaxValue": 2.5, "MinValue": -2.5}})");
    Write("M", R"({"class": "Materials", "fields": {"pair": {"Key": "red", "Value": 3}}})");
    // Price list and price formula are both filled in, with values that tell them apart: the list
    // holds 10 and 25, and the price checked below is neither.
    Write("U", R"({"class": "UpgradeVariable", "fields": {"UpgradeName": "Speed", "UpgradeMaxLevel": 3,
        "InitialPrice": 10, "InitialValue": 1, "valueIncreasePerLevel": 0.5, "upgradePrices": [10, 25],
        "increasePerLevel": 5, "increaseOfIncrease": 2}})");
    EXPECT_TRUE(db->Load<BoolVariable>("B")->Value);
    EXPECT_EQ(db->Load<IntVariable>("I")->Value, -7);
    EXPECT_FLOAT_EQ(db->Load<FloatVariable>("F")->Value, 5.2f);
    EXPECT_EQ(db->Load<StringVariable>("S")->Value, "paint");
    EXPECT_EQ(db->Load<IntListVariable>("IL")->Value, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(db->Load<FloatListVariable>("FL")->Value, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(db->Load<ClampVariable>("C")->Id, 7);
    EXPECT_FLOAT_EQ(db->Load<ClampVariable>("C")->MinValue, -2.5f);
    EXPECT_EQ(db->Load<Materials>("M")->pair.Key, "red");
    const UpgradeVariable* u = db->Load<UpgradeVariable>("U");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->UpgradeName, "Speed");
    // The first level costs 10, and the increase itself grows by 2 each time: 10 + 5 is 15 at
    // level two, and 15 + 7 is 22 at level three.
    EXPECT_FLOAT_EQ(u->PriceAtLevel(3), 22);
}

TEST_F(DataAssetContentTest, SpritesAndSoundEvents) {
    std::filesystem::create_directories(root / "audio");
    Write("Round", R"({"class": "Sprite", "fields": {"shape": "Circle", "size": [32, 32]}})");
    Write("Gear", R"({"class": "Sprite", "fields": {"shape": "Settings", "size": [32, 32]}})");
    Write("Buttons", R"({"class": "SpriteManager", "fields": {"reloadButton": "Round", "settingsButton": "Gear"}})");
    // A clip in memory stands in for a file of the audio folder.
    db->Add(std::make_unique<platform::AudioClip>("Beep", std::vector<float>(800, 0.0f), 1, 8000));
    Write("Hit", R"({"class": "SimpleAudioEvent", "fields": {"clips": ["Beep"], "volume": 0.5, "pitch": 1.2}})");
    Write("Climb", R"({"class": "PitchAudioEvent", "fields": {"clips": ["Beep"], "startPitch": 0.9, "endPitch": 1.2,
        "pitchIncrease": 0.05, "pitchDuration": 1}})");
    // Neither sprite has been loaded by the test at this point, so loading the manager has to
    // bring in both by the names in its fields.
    const SpriteManager* buttons = db->Load<SpriteManager>("Buttons");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->reloadButton->name(), "Round");
    EXPECT_EQ(buttons->settingsButton->name(), "Gear");
    // The clip was added to the database under the name Beep beforehand, which is how the event's
    // list can refer to it without a file.
    auto* hit = db->Load<SimpleAudioEvent>("Hit");
    ASSERT_NE(hit, nullptr);
    // Stops the test on an empty list, before the next line indexes into it.
    ASSERT_EQ(hit->clips.size(), 1u);
    EXPECT_EQ(hit->clips[0]->name(), "Beep");
    EXPECT_FLOAT_EQ(hit->pitch, 1.2f);
    auto* climb = db->Load<PitchAudioEvent>("Climb");
    ASSERT_NE(climb, nullptr);
    // The JSON has no field for the current pitch, so it must follow the loaded start pitch. A
    // value fixed at construction would show the default of 1.0 here.
    EXPECT_FLOAT_EQ(climb->currentPitch(), 0.9f);  // starts at the authored start pitch
    EXPECT_NE(db->Load<AudioEvent>("Climb"), nullptr);  // both kinds answer for the base type
}
