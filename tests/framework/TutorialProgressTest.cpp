// The tutorial step's one owner: stored numbers as saves hold them, advancing, and the announcement of changes.
// Also checks that the game's code names preference keys only through Data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "framework/Data.h"
#include "framework/TutorialProgress.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

namespace {

// The store is held beside the world, so tests can plant raw numbers and see what was written
// without going through TutorialProgress. It is declared before the world and therefore destroyed
// after it, as the world's Prefs work on it.
class TutorialProgressTest : public ::testing::Test {
protected:
    platform::PreferenceStore store;
    platform::World world;
    int announced = 0;
    void Announced() { ++announced; }

    void SetUp() override {
        world.EmplaceSystem<platform::Prefs>(store);
        TutorialProgress::OnTutorialStepChanged.Subscribe(this, &TutorialProgressTest::Announced);
    }
    void TearDown() override {
        // The event is static and outlives the fixture; without this, a later change would call
        // into a destroyed object.
        TutorialProgress::OnTutorialStepChanged.Unsubscribe(this, &TutorialProgressTest::Announced);
    }
};

TEST_F(TutorialProgressTest, StepsKeepTheNumbersSavesHold) {
    const std::pair<TutorialStep, int> table[] = {
        {TutorialStep::FirstStart, 0},  {TutorialStep::LevelCompleted, 1}, {TutorialStep::RingBought, 2},
        {TutorialStep::RingsMerged, 3}, {TutorialStep::RingPlaced, 4},     {TutorialStep::SpeedBought, 5},
        {TutorialStep::RunStarted, 6},
    };
    for (auto [step, stored] : table) {
        EXPECT_EQ(TutorialProgress::ToStored(step), stored);
        EXPECT_EQ(TutorialProgress::FromStored(stored), step);
        // Planting the number directly tests reading by itself, apart from Set.
        store.SetInt("Tutorial", stored);
        EXPECT_EQ(TutorialProgress::Read(world), step) << stored;
        // The planted number is already in the store, so setting the step straight away would
        // prove nothing. Going back to FirstStart first makes the next Set a real change for each
        // step but FirstStart itself.
        TutorialProgress::Set(world, TutorialStep::FirstStart);
        TutorialProgress::Set(world, step);
        // The default of -1 tells an absent key from a stored 0.
        EXPECT_EQ(store.GetInt("Tutorial", -1), stored);
    }
    // The loop leaves 6 behind, so FirstStart can come only from the missing key.
    store.DeleteAll();
    EXPECT_EQ(TutorialProgress::Read(world), TutorialStep::FirstStart) << "an absent key reads as the first start";
}

TEST_F(TutorialProgressTest, OnlyChangesAreAnnounced) {
    TutorialProgress::Set(world, TutorialStep::LevelCompleted);
    EXPECT_EQ(announced, 1) << "the first write of the key is a change";
    TutorialProgress::Set(world, TutorialStep::LevelCompleted);
    EXPECT_EQ(announced, 1);
    TutorialProgress::Set(world, TutorialStep::SpeedBought);
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(store.HasUnsavedChanges()) << "the owner writes; the callers' next save stores it";
}

TEST_F(TutorialProgressTest, RingPurchasesAdvanceOnlyOnceBegunAndWithoutUpperBound) {
    // At FirstStart a purchase returns the same step and leaves the key absent, which is why -1
    // comes back below.
    EXPECT_EQ(TutorialProgress::AdvanceByRingPurchase(world), TutorialStep::FirstStart);
    EXPECT_EQ(store.GetInt("Tutorial", -1), -1) << "before the first level nothing is written";
    EXPECT_EQ(announced, 0);
    // Writing to the store directly bypasses the owner and announces nothing. The final count of
    // three therefore belongs to the advances alone: 1 to 2, 2 to 3 and 6 to 7.
    store.SetInt("Tutorial", 1);
    EXPECT_EQ(TutorialProgress::AdvanceByRingPurchase(world), TutorialStep::RingBought);
    EXPECT_EQ(TutorialProgress::AdvanceByRingPurchase(world), TutorialStep::RingsMerged);
    store.SetInt("Tutorial", 6);
    // 7 lies past RunStarted, the highest step in the table above, so a TutorialStep can carry a
    // number without a name. Code that switches over steps has to allow for that.
    EXPECT_EQ(TutorialProgress::ToStored(TutorialProgress::AdvanceByRingPurchase(world)), 7);
    EXPECT_EQ(store.GetInt("Tutorial"), 7);
    EXPECT_EQ(announced, 3);
}

// Keys made of texts beside Data's fields drift from them unseen; the game's code names every key through Data.
TEST(PreferenceKeysTest, GameCodeNamesKeysOnlyThroughData) {
    // A store call with a text key (shader properties, which begin with "_", go through the same names).
    const std::regex literalKey(R"re((\.|->)(Get|Set)(Int|Float|String|Bool)\(\s*"[^_])re");
    // Finds keys put together on the spot, such as a name + "Level". The closing quote is part of
    // the pattern, so a longer text like "Levels" does not match.
    const std::regex concatenatedKey(R"re(\+\s*"(Level|Amount)")re");
    std::string found;
    // The iterator throws if the directory does not exist, so a wrong source path fails the test
    // instead of passing with nothing searched.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(PR_SOURCE_DIR) + "/src")) {
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        if (path.find("/src/platform/") != std::string::npos) continue;  // the engine stores no game keys
        std::ifstream in(entry.path());
        std::string line;
        // Lines are matched as raw text, so a matching call inside a comment counts too. Hits are
        // gathered with path and line number, and one run reports them all.
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, literalKey) || std::regex_search(line, concatenatedKey))
                found += path + ":" + std::to_string(n) + ": " + line + "\n";
    }
    EXPECT_TRUE(found.empty()) << "preference keys written as texts instead of Data's fields:\n" << found;
}

}  // namespace
