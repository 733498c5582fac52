// The ball clicker on its shipped scene: slots, purchases, merges, the tap's speed-up and bad content.
#include <cmath>

#include "ball_clicker/BallController.h"
#include "ball_clicker/MergeClickerGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/canvas/Button.h"
#include "platform/content/Template.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "ui/ShellFixture.h"

using namespace shell_test;
using platform::Vec3;
using Level = BallController::BallLevels;

namespace {

// Drives the merge game through its real scene, partly by pressing the buttons and partly by
// calling the controller directly. A press goes through the price and the wallet, while a direct
// call places balls without cost, so tests use direct calls to set up a stage and presses to check
// money. The controller's lists of balls per level and its list of free slots are the state most
// checks read. Moves and hops take game time, so a test must let frames pass before it checks
// where a ball has landed.
constexpr const char* kAddButton = "Canvas/SafeArea/BallUpgradePanel/Buttons/AddBallUpgradeButton";
constexpr const char* kMergeButton = "Canvas/SafeArea/BallUpgradePanel/Buttons/MergeBallUpgradeButton";
constexpr const char* kTapArea = "Canvas/SafeArea/ClickerGamePlayPanel/TapArea";

class BallClickerTest : public ShellTest {
protected:
    std::vector<std::string> BuildScenes() const override { return {"Loader", "Modes", "Ball Clicker"}; }

    // The capture starts after the base set-up and stops before the base tear-down, so the log
    // checks see what the test body itself causes.
    void SetUp() override {
        ShellTest::SetUp();
        platform::Log::StartCapture();
    }
    void TearDown() override {
        platform::Log::StopCapture();
        ShellTest::TearDown();
    }

    // The shipped scene after its first frame, with `wallet` banked.
    MergeClickerGameController& Open(float wallet = 0) {
        // The saved values are written before the scene loads, because the wallet and the button
        // states are set up from them as it opens.
        prefs().SetFloat(Data::Version, 1);
        prefs().SetFloat(Data::TotalCurrency, wallet);
        LoadPanels("Ball Clicker");
        MergeClickerGameController* game = MergeClickerGameController::instance();
        EXPECT_NE(game, nullptr);
        return *game;
    }
    MergeClickerGameController& game() { return *MergeClickerGameController::instance(); }

    // The index follows the order in which balls joined the level's list, so 0 is the oldest still
    // there. The result is null for an index past the end or for an entry whose object is gone, so
    // a caller can test for absence without a crash.
    BallController* Ball(Level level, size_t i) {
        auto& list = game().ballsInGame[static_cast<int>(level)];
        return i < list.size() && list[i] ? list[i]->GetComponent<BallController>() : nullptr;
    }
    // One count per level, lowest first: {0, 2, 0, 0, 0} means two balls of level two and nothing
    // else.
    std::vector<int> Counts() {
        std::vector<int> n;
        for (int l = 0; l < BallController::kLevelCount; ++l) n.push_back(game().BallCount(Level(l)));
        return n;
    }
    platform::Button& ButtonAt(const char* path) { return *ComponentAt<platform::Button>(path); }
    UpgradeVariable& AssetOf(const char* name) { return *db->Load<UpgradeVariable>(name); }
    // The merge moves and the new ball's glide, with a frame to spare.
    void FinishMoves() { Seconds(2 * MergeClickerGameController::kMoveTime + 0.05f); }
};

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(BallClickerTest, TheSceneOpensOnItsGameplayPanelWithTenFreeSlotsAndNoBall) {
    // A player who has not finished Level 1 yet (no start panel in this scene).
    prefs().SetInt(Data::Tutorial, 0);
    Open(100);
    EXPECT_EQ(Current(), "ClickerGamePlayPanel");
    EXPECT_EQ(game().availablePositions.size(), 10u);
    EXPECT_EQ(Counts(), std::vector<int>({0, 0, 0, 0, 0}));
    EXPECT_TRUE(Shown(kAddButton));
    EXPECT_TRUE(ButtonAt(kAddButton).interactable());
    // The add button needs money and a free slot, and both are there; the merge button stays off
    // because no level holds a pair, whatever the wallet has.
    EXPECT_FALSE(ButtonAt(kMergeButton).interactable());
    EXPECT_EQ(TextAt("Canvas/SafeArea/ClickerGamePlayPanel/Wallet/Amount"), "100");
}

TEST_F(BallClickerTest, BallsTakeTheSlotsFromTheLeftAndHopInPlace) {
    Open();
    game().CreateBall();
    game().CreateBall();
    ExpectNear(Ball(Level::one, 0)->transform().position(), Vec3(-2.0f, 0.5f, 0));
    ExpectNear(Ball(Level::one, 1)->transform().position(), Vec3(-1.5f, 0.5f, 0));
    ExpectNear(Ball(Level::one, 1)->GetBallMovementPos(), Vec3(-1.5f, 0.5f, 0));
    // Free slots are handed out from the back of the list. They lie 0.5 apart from x = -2.0, so
    // after -2.0 and -1.5 are taken the back must be -1.0.
    ExpectNear(game().availablePositions.back(), Vec3(-1.0f, 0.5f, 0));

    // The shipped hop: 2 high at half its time, back on the slot at the end of each loop, without end.
    BallController* first = Ball(Level::one, 0);
    const float hop = game().gameSpeed;
    ASSERT_GT(hop, 0.4f);  // slower than a jitter
    // Half a hop counted in frames at 60 per second: hop * 60 / 2. A hop of 1 s would give 30
    // frames. Rounding keeps the count from falling one short when the product lands just under a
    // whole number.
    const int half = static_cast<int>(std::lround(hop * 30));
    Frames(half);
    EXPECT_NEAR(first->transform().position().y, 2.5f, 0.05f);
    Frames(half);
    ExpectNear(first->transform().position(), Vec3(-2.0f, 0.5f, 0));
    // Twenty halves are ten whole loops; a hop that drifted a little with each loop would show up
    // here.
    Frames(half * 20);
    ExpectNear(first->transform().position(), Vec3(-2.0f, 0.5f, 0));
    EXPECT_TRUE(first->ballMovement.IsActive());
}

TEST_F(BallClickerTest, TheFiveLevelsDifferInWordMaterialAndSize) {
    Open();
    std::vector<const platform::Material*> materials;
    float lastSize = 0;
    for (int l = 0; l < BallController::kLevelCount; ++l) {
        platform::SceneObject* ball = game().CreateBall(Level(l));
        ASSERT_NE(ball, nullptr);
        BallController* b = ball->GetComponent<BallController>();
        EXPECT_EQ(b->GetBallLevel(), Level(l));
        EXPECT_EQ(b->ballLevelText->text(), BallController::LevelName(Level(l)));
        const platform::Material* m = ball->GetComponent<platform::MeshRenderer>()->sharedMaterial(0);
        EXPECT_EQ(m, b->ballMaterials[l]);
        // Each material is compared with those of all lower levels, so by the last pass every pair
        // of levels has been compared.
        for (const platform::Material* other : materials) EXPECT_NE(m, other);
        materials.push_back(m);
        // Starting from 0 and raising the bar each time demands strictly growing sizes, not merely
        // different ones.
        EXPECT_GT(ball->transform().localScale().x, lastSize);
        lastSize = ball->transform().localScale().x;
    }
    EXPECT_EQ(BallController::LevelName(Level::three), std::string("three"));
}

TEST_F(BallClickerTest, TenPurchasesFillEverySlotAndTheAddButtonThenDisablesWithMoneyToSpare) {
    const float start = 100000;
    Open(start);
    const UpgradeVariable& add = AssetOf("AddBall");
    float paid = 0;
    for (int i = 0; i < 10; ++i) {
        // The price depends on the upgrade's level before the purchase, which starts at 1. The ten
        // purchases therefore pay the prices of levels 1 to 10, and the saved level ends at 11.
        paid += add.PriceAtLevel(1 + i);
        Press(kAddButton);
    }
    EXPECT_EQ(game().BallCount(Level::one), 10);
    EXPECT_TRUE(game().availablePositions.empty());
    EXPECT_FALSE(game().CanAddBall());
    EXPECT_FLOAT_EQ(Wallet(), start - paid);
    // The wallet could still pay for an eleventh ball, which proves that the button is off for
    // want of a slot and not of money.
    EXPECT_GE(Wallet(), add.PriceAtLevel(11));
    EXPECT_FALSE(ButtonAt(kAddButton).interactable());
    EXPECT_EQ(prefs().GetInt(add.UpgradeName + Data::Level, 0), 11);

    // Pressing anyway buys nothing.
    Press(kAddButton);
    EXPECT_EQ(game().BallCount(Level::one), 10);
    EXPECT_FLOAT_EQ(Wallet(), start - paid);

    // A merge frees a slot: the add button is offered again once the merge has landed.
    Press(kMergeButton);
    FinishMoves();
    // Two balls give up their slots and the merged one takes one back, so ten balls become nine
    // and exactly one slot is free.
    EXPECT_EQ(game().availablePositions.size(), 1u);
    EXPECT_TRUE(ButtonAt(kAddButton).interactable());
}

TEST_F(BallClickerTest, TheLowestLevelWithAPairMergesAndTheMergedBallTakesTheNewerSlot) {
    Open(1000);
    // References are kept instead of plain pointers because the merge destroys both objects; a
    // reference then tests false, where a pointer would dangle.
    platform::Ref<platform::SceneObject> oldestOne(game().CreateBall(Level::one));  // -2.0
    platform::Ref<platform::SceneObject> newerOne(game().CreateBall(Level::one));   // -1.5
    // Level two also has a pair, so the merge has a choice to make and must pick the lower level.
    game().CreateBall(Level::two);                                                  // -1.0
    game().CreateBall(Level::two);                                                  // -0.5
    Seconds(MergeClickerGameController::kMoveTime + 0.05f);
    EXPECT_TRUE(game().CanMerge());

    const float wallet = Wallet();
    const float price = AssetOf("MergeBall").PriceAtLevel(1);
    Press(kMergeButton);
    EXPECT_FLOAT_EQ(Wallet(), wallet - price);
    // The pair leaves its lists at once and flies to the merge point.
    EXPECT_EQ(Counts(), std::vector<int>({0, 2, 0, 0, 0}));
    Seconds(MergeClickerGameController::kMoveTime - 0.05f);
    ASSERT_TRUE(newerOne);
    // The slots lie at z = 0 and the merge point at z = -3, so being within 0.5 of it shows that
    // the ball has nearly finished its flight, 0.05 s before the move ends.
    EXPECT_LT(std::fabs(newerOne->transform().position().z + 3), 0.5f);

    // From 0.05 s before the end of the flight to 0.05 s after it: the pair is gone and its
    // replacement exists.
    Seconds(0.1f);
    EXPECT_FALSE(oldestOne);
    EXPECT_FALSE(newerOne);
    EXPECT_EQ(Counts(), std::vector<int>({0, 3, 0, 0, 0}));
    // New balls join the end of their level's list, so behind the two bought as level two the
    // merged ball has index 2.
    BallController* merged = Ball(Level::two, 2);
    ASSERT_NE(merged, nullptr);
    // This is the slot the ball belongs to, known at once, while its transform is still on the way
    // there.
    ExpectNear(merged->GetBallMovementPos(), Vec3(-1.5f, 0.5f, 0));
    EXPECT_EQ(merged->ballLevelText->text(), "two");
    // It starts at the merge point and glides to its slot, then hops there.
    EXPECT_GT(merged->transform().position().x, -1.5f);
    EXPECT_FALSE(merged->ballMovement.IsActive());
    FinishMoves();
    EXPECT_TRUE(merged->ballMovement.IsActive());

    // The older ball's slot is next.
    ExpectNear(game().availablePositions.back(), Vec3(-2.0f, 0.5f, 0));
    ExpectNear(game().CreateBall()->transform().position(), Vec3(-2.0f, 0.5f, 0));
}

TEST_F(BallClickerTest, TwoFivesCannotMergeAndAMergePressWithoutAPairCostsNothing) {
    Open(1000);
    game().CreateBall(Level::five);
    game().CreateBall(Level::five);
    // A single four is no pair, and five is the top level with nothing above it to merge into, so
    // three balls still offer no merge.
    game().CreateBall(Level::four);
    FinishMoves();
    EXPECT_FALSE(game().CanMerge());
    EXPECT_FALSE(ButtonAt(kMergeButton).interactable());
    // The default of 1 stands for an upgrade never bought, so the comparison at the end holds
    // whether or not the key has been saved.
    const int mergeLevel = prefs().GetInt("Merge" + std::string(Data::Level), 1);

    Press(kMergeButton);
    // The direct call goes round the button and its state, so the controller's own check for a
    // pair must refuse and log the line.
    game().MergeBalls();
    FinishMoves();
    EXPECT_TRUE(platform::Log::Contains("MergeBalls: no level below five holds two balls; nothing merged"));
    EXPECT_EQ(Counts(), std::vector<int>({0, 0, 0, 1, 2}));
    // Three balls hold three of the ten slots, and the refused merge must neither free nor take
    // one.
    EXPECT_EQ(game().availablePositions.size(), 7u);
    EXPECT_FLOAT_EQ(Wallet(), 1000);
    EXPECT_EQ(prefs().GetInt("Merge" + std::string(Data::Level), 1), mergeLevel);
}

TEST_F(BallClickerTest, AMergeOfTwoFoursMakesAFiveAndFivesStayApart) {
    Open();
    game().CreateBall(Level::four);
    game().CreateBall(Level::four);
    FinishMoves();
    game().MergeBalls();
    FinishMoves();
    EXPECT_EQ(Counts(), std::vector<int>({0, 0, 0, 0, 1}));
    // Both fours return their slots and the five takes one, which leaves nine of ten free.
    EXPECT_EQ(game().availablePositions.size(), 9u);
}

TEST_F(BallClickerTest, ATapDoublesTheHopsThatExistForTwoSecondsAndATapInsideRestartsThem) {
    Open(1000);
    game().CreateBall();
    BallController* first = Ball(Level::one, 0);

    Press(kTapArea);
    EXPECT_TRUE(platform::Log::Contains("Screen Pressed"));
    EXPECT_TRUE(game().audioSource->isPlaying());
    EXPECT_FLOAT_EQ(first->ballMovement.timeScale(), 2);

    // Bought during the speed-up: normal speed, and 1 again when the routine ends.
    Press(kAddButton);
    BallController* second = Ball(Level::one, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->ballMovement.timeScale(), 1);

    Seconds(1.5f);
    EXPECT_FLOAT_EQ(first->ballMovement.timeScale(), 2);
    // Cleared so that the line found next can only come from the second tap.
    platform::Log::ClearCapture();
    Press(kTapArea);  // 1.5 s into the first speed-up: two more seconds from here
    EXPECT_TRUE(platform::Log::Contains("Screen Pressed"));
    // The second ball was bought after the first tap and missed it, but it exists at this one and
    // is doubled too.
    EXPECT_FLOAT_EQ(second->ballMovement.timeScale(), 2);
    Seconds(1.0f);  // 2.5 s after the first tap
    EXPECT_FLOAT_EQ(first->ballMovement.timeScale(), 2);
    Seconds(0.9f);
    EXPECT_FLOAT_EQ(first->ballMovement.timeScale(), 2);
    // With the first tap at 0 s and the second at 1.5 s, the speed-up ends at 3.5 s. The checks
    // fall at about 2.5 s and 3.4 s, still doubled, and now at 3.55 s, back to normal. A timer
    // that was not restarted would have ended at 2 s and failed the first of them.
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(first->ballMovement.timeScale(), 1);
    EXPECT_FLOAT_EQ(second->ballMovement.timeScale(), 1);
    // The handle must be empty once the routine has run out, so that it does not pass for a
    // speed-up still running.
    EXPECT_FALSE(game().screenPressedCoroutine.valid());
}

TEST_F(BallClickerTest, BadBallTemplatesAreReportedAndCostNoSlot) {
    Open();
    platform::ContentErrors errors;
    // No mesh renderer, no label, two materials for five levels.
    auto bare = platform::Template::FromText(*db, "BareBall",
                                             R"({"id": "root", "name": "BareBall", "components": [
                                                  {"class": "BallController", "fields": {"ballMaterials": ["BallOne", "BallTwo"]}}]})",
                                             "BareBall.json", errors);
    ASSERT_TRUE(errors.empty());
    // The controller gets a plain pointer to a template this test owns, so the template has to
    // outlive its use there.
    game().ballPrefab = bare.get();
    platform::SceneObject* ball = game().CreateBall(Level::three);
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(platform::Log::Contains("the ball has no MeshRenderer"));
    EXPECT_TRUE(platform::Log::Contains("ballLevelText is not set"));
    // Missing parts affect only the looks: the ball is still made and carries the level it was
    // asked for.
    EXPECT_EQ(ball->GetComponent<BallController>()->GetBallLevel(), Level::three);

    // A renderer but only two materials.
    auto few = platform::Template::FromText(*db, "FewBall",
                                            R"({"id": "root", "name": "FewBall", "components": [
                                                 {"class": "MeshRenderer", "fields": {"mesh": "BallMesh", "materials": ["BallOne"]}},
                                                 {"class": "BallController", "fields": {"ballMaterials": ["BallOne", "BallTwo"]}}]})",
                                            "FewBall.json", errors);
    ASSERT_TRUE(errors.empty());
    game().ballPrefab = few.get();
    platform::SceneObject* third = game().CreateBall(Level::three);
    ASSERT_NE(third, nullptr);
    // Level three has index 2, but two materials cover only indexes 0 and 1. The ball then keeps
    // the material its renderer came with, BallOne.
    EXPECT_TRUE(platform::Log::Contains("no material for level three (2 materials)"));
    EXPECT_EQ(third->GetComponent<platform::MeshRenderer>()->sharedMaterial(0),
              db->Load<platform::Material>("BallOne"));

    // A template that is not a ball: nothing made, no slot taken.
    auto notABall = platform::Template::FromText(*db, "Cube", R"({"id": "root", "name": "Cube"})", "Cube.json", errors);
    game().ballPrefab = notABall.get();
    // Taken just before the failing call, since the two odd balls made above do hold slots of
    // their own.
    const size_t free = game().availablePositions.size();
    EXPECT_EQ(game().CreateBall(), nullptr);
    EXPECT_TRUE(platform::Log::Contains("has no BallController; no ball made"));
    EXPECT_EQ(game().availablePositions.size(), free);
    FinishMoves();
    // The templates are locals and go when the test body ends, before TearDown. The balls made
    // here are removed and the prefab pointer is cleared first, so nothing made from them or
    // pointing to them is left.
    for (platform::SceneObject* o : world.RootObjects())
        if (o->GetComponent<BallController>()) world.DestroyImmediate(*o);
    game().ballPrefab = nullptr;
}

TEST_F(BallClickerTest, AFullStageMakesNoBallAndTakesNoMoney) {
    Open(50);
    // Direct calls fill the ten slots without a purchase, so the wallet must read 50 at the end; a
    // change could only come from CreateBall itself taking money.
    for (int i = 0; i < 10; ++i) ASSERT_NE(game().CreateBall(), nullptr);
    EXPECT_EQ(game().CreateBall(), nullptr);
    EXPECT_TRUE(platform::Log::Contains("CreateBall: every slot is taken; no ball made"));
    EXPECT_EQ(game().BallCount(Level::one), 10);
    EXPECT_FLOAT_EQ(Wallet(), 50);
}

}  // namespace
