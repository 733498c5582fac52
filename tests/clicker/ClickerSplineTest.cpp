// The ring spline: container placement and speeds, the tap boost and its restore, spawning, the add-ring button,
// and the three-ring merge at the merge point.
#include "ClickerFixture.h"
#include "clicker/SpeedUpgradeController.h"
#include "clicker/SubjectClicker.h"
#include "framework/Data.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/device/Haptics.h"
#include "ui/TutorialPanel.h"
#include "platform/physics/Collider.h"
#include "platform/render/Outline.h"

namespace fill_test {
namespace {

// Ten containers with the manager already started at a stored speed of 4, so tests can act at
// once. Tests that need another stored speed derive from ClickerTest and call MakeSpline
// themselves.
class ClickerSplineTest : public ClickerTest {
protected:
    void SetUp() override {
        ClickerTest::SetUp();
        // Has to come before the frame below, in which the manager starts and takes over the
        // stored speed.
        prefs().SetFloat(Data::ringSpeed, 4);
        MakeSpline();
        Frames(1);
    }
    int Spawned() {
        int n = 0;
        for (int i = 0; i < static_cast<int>(containers.size()); ++i) n += !Record(i).IsAvailable;
        return n;
    }
};

TEST_F(ClickerSplineTest, StartSpreadsTheContainersAndSetsTheStoredSpeed) {
    for (int i = 0; i < 10; ++i) {
        // Ten containers are a tenth of the loop apart, so container 3 is expected near 0.3.
        EXPECT_NEAR(Follower(i).percent(), i * 0.1f, 0.01f) << i;  // one frame of travel since
        EXPECT_FLOAT_EQ(Follower(i).followSpeed, 4);
    }
    EXPECT_FLOAT_EQ(spline->ringSpeed, 4);
}

TEST_F(ClickerSplineTest, TapAndHoldHintShowsThreeSecondsAfterStart) {
    SceneObject& hint = world.CreateObject("TapAndHold");
    hint.SetActive(false);
    spline->TapAndHoldGameObject = platform::Ref<SceneObject>(&hint);
    // With the frame from SetUp this makes 171 frames, 2.85 s, which is just short of the hint.
    // The 15 frames that follow reach 3.1 s.
    Frames(170);
    EXPECT_FALSE(hint.activeSelf());
    Frames(15);
    EXPECT_TRUE(hint.activeSelf());
}

// A stored speed and the speeds expected after one and after two upgrades.
struct SpeedCase {
    float stored;
    float afterOne;
    float afterTwo;
};
// Based on ClickerTest because the stored speed differs per case and must be written before the
// manager starts.
class SpeedUpgradeCapTest : public ClickerTest, public testing::WithParamInterface<SpeedCase> {};

// An upgrade has to reach three places: the manager's own speed, the stored preference and the
// followers. The last container is checked to show that the change goes beyond the first.
TEST_P(SpeedUpgradeCapTest, EachUpgradeAddsATenthUpTo15) {
    prefs().SetFloat(Data::ringSpeed, GetParam().stored);
    MakeSpline(3);
    Frames(1);
    spline->IncreaseRingSpeeds();
    EXPECT_FLOAT_EQ(spline->ringSpeed, GetParam().afterOne);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Data::ringSpeed, 0), GetParam().afterOne);
    EXPECT_FLOAT_EQ(Follower(2).followSpeed, GetParam().afterOne);
    spline->IncreaseRingSpeeds();
    EXPECT_FLOAT_EQ(spline->ringSpeed, GetParam().afterTwo);
}

// The middle case crosses the cap: 14.95 + 0.1 would be 15.05 and is held at 15. The last one
// starts on the cap and stays there.
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedUpgradeCapTest,
                         testing::Values(SpeedCase{4, 4.1f, 4.2f}, SpeedCase{14.95f, 15, 15}, SpeedCase{15, 15, 15}));

// One ring is bought, so container 0 holds a ring and the other nine are empty. The boost must
// reach the empty ones as well, while the trail can only be checked on the ring.
TEST_F(ClickerSplineTest, TapBoostsEveryContainerAndOnlyRingsSwitchTrails) {
    spline->CreateRingButton();
    Frames(10);
    RingManager* ring = RingIn(0);
    ASSERT_NE(ring, nullptr);
    auto* trail = ring->RingModels[0]->GetComponent<platform::Trail>();
    spline->ClickerIncreaseRingSpeeds();
    EXPECT_TRUE(platform::Log::Contains("clicker"));
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(Follower(i).followSpeed, 7) << i;
    EXPECT_TRUE(trail->enabled());
    Frames(13);  // 0.217 s
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(Follower(i).followSpeed, 4) << i;
    EXPECT_FALSE(trail->enabled());
}

TEST_F(ClickerSplineTest, ATapVibratesHardAndAtStepFiveLeavesTheStepAtFive) {
    prefs().SetString(Data::Vibration, Data::Enabled);
    auto& haptics = world.EmplaceSystem<platform::Haptics>(world, true);
    SceneObject& t = world.CreateObject("Tutorial");
    t.AddComponent<TutorialPanel>();
    prefs().SetInt(Data::Tutorial, 5);
    spline->ClickerIncreaseRingSpeeds();
    ASSERT_EQ(haptics.requests().size(), 1u);
    EXPECT_STREQ(haptics.requests()[0].name(), "HeavyImpact");
    EXPECT_EQ(prefs().GetInt(Data::Tutorial, 0), 5);  // 6, then the play hint writes 5
    // Step 3 is the contrast to step 5: here a tap leaves the stored step untouched.
    prefs().SetInt(Data::Tutorial, 3);
    spline->ClickerIncreaseRingSpeeds();
    EXPECT_EQ(prefs().GetInt(Data::Tutorial, 0), 3);
}

// The restore writes the normal speed instead of subtracting the boost. Subtracting would leave
// the speed wrong after one of the two restores; here it is 4 after both. The second tap does not
// extend the boost either: at 0.217 s it is only 0.117 s old, yet the speed is already back.
TEST_F(ClickerSplineTest, ASecondTapInsideTheBoostEndsWithTheFirstTapsRestore) {
    spline->ClickerIncreaseRingSpeeds();
    Frames(6);  // 0.1 s
    spline->ClickerIncreaseRingSpeeds();
    Frames(7);  // 0.217 s after the first tap: its restore ran
    EXPECT_FLOAT_EQ(Follower(0).followSpeed, 4);
    Frames(6);  // the second restore runs too; nothing else changes
    EXPECT_FLOAT_EQ(Follower(0).followSpeed, 4);
}

// The upgrade arrives through the event and replaces the boosted speed straight away. The tap's
// restore is still pending at that point and must write the upgraded 4.1, not the 4 that applied
// when the tap came.
TEST_F(ClickerSplineTest, ASpeedUpgradeDuringABoostSetsTheNewNormalSpeedAtOnce) {
    spline->ClickerIncreaseRingSpeeds();
    SpeedUpgradeController::OnSpeedUpgraded.Raise();
    EXPECT_FLOAT_EQ(Follower(0).followSpeed, 4.1f);
    Frames(13);
    EXPECT_FLOAT_EQ(Follower(0).followSpeed, 4.1f);
}

// Level and version are separate values: the ring gets level 3, while its gate keeps the
// template's version one.
TEST_F(ClickerSplineTest, SpawnGoesToTheFirstFreeContainerAndStoresTheVersion) {
    SceneObject* ring = spline->InstantiateRing(3);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(platform::Log::Contains("A ring spawned."));
    EXPECT_EQ(ring->transform().parent(), &containers[0]->transform());
    EXPECT_FALSE(Record(0).IsAvailable);
    EXPECT_EQ(Record(0).CurrentRingObject.Get(), ring);
    EXPECT_EQ(RingIn(0)->Level, 3);
    EXPECT_EQ(RingIn(0)->CurrentRingContainer.Get(), containers[0]);
    auto* gate = ring->GetComponent<MergeGateController>();
    EXPECT_EQ(gate->availableVersion, Version::one);  // the template's, whatever the level
    EXPECT_TRUE(ring->GetComponent<platform::Collider>()->enabled());
    // The holder stores the gate's version, 1, and not the ring's level, 3.
    EXPECT_EQ(Stored("Container 0"), 1);
    // Levels count from one and models from zero, so level 3 shows model 2 alone.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(RingIn(0)->RingModels[i]->activeSelf(), i == 2) << i;
    Frames(10);
    EXPECT_TRUE(gate->isSelectable);
    EXPECT_FALSE(gate->outline->enabled());
}

// The button needs both a free container and enough money. Each block changes one of the two, so
// that a disabled button has a single cause.
TEST_F(ClickerSplineTest, WithEveryContainerTakenNoRingSpawnsAndTheButtonIsOff) {
    SceneObject& b = world.CreateObject("AddRingButton");
    auto& button = b.AddComponent<platform::Button>();
    world.CreateObject("Icon", &b.transform());
    world.CreateObject("Name", &b.transform());
    SceneObject& price = world.CreateObject("Price", &b.transform());
    price.AddComponent<platform::TextLabel>().SetText("25");
    spline->AddRingButton = platform::Ref<platform::Button>(&button);
    // Exactly the price is enough; one less, below, is not.
    prefs().SetFloat(Data::TotalCurrency, 25);
    spline->CanInstantiate();
    EXPECT_TRUE(button.interactable());
    prefs().SetFloat(Data::TotalCurrency, 24);
    spline->CanInstantiate();
    EXPECT_FALSE(button.interactable());
    // Plenty of money, so that the full containers are the only thing left to turn the button off.
    prefs().SetFloat(Data::TotalCurrency, 1000);
    for (int i = 0; i < 10; ++i) ASSERT_NE(spline->InstantiateRing(1), nullptr);
    EXPECT_EQ(spline->InstantiateRing(1), nullptr);
    EXPECT_TRUE(platform::Log::Contains("Cannot spawn a ring!"));
    spline->CanInstantiate();
    EXPECT_FALSE(button.interactable());
    // A price that is no whole number cannot be afforded.
    Record(0).IsAvailable = true;
    // Container 0 was just marked free and the money is still 1000, so only the unreadable price
    // can block the button.
    price.GetComponent<platform::TextLabel>()->SetText("1.5K");
    spline->CanInstantiate();
    EXPECT_FALSE(button.interactable());
    EXPECT_TRUE(platform::Log::Contains("the add-ring price \"1.5K\" is not a whole number"));
}

// Ring levels to spawn and the merge they should lead to. newLevel plays no part when `merged` is
// empty.
struct MergeCase {
    const char* name;
    std::vector<int> levels;  // container order
    std::vector<int> merged;  // containers whose rings merge (empty: none)
    int newLevel;
};
// GoogleTest finds this overload through the type's namespace and prints the case name in its
// messages instead of raw bytes.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class ThreeRingMergeTest : public ClickerTest, public testing::WithParamInterface<MergeCase> {};

TEST_P(ThreeRingMergeTest, TakesTheLowestLevelWithThreeAndItsFirstThree) {
    const MergeCase& c = GetParam();
    MakeSpline();
    Frames(1);
    // A spawn takes the first free container, so levels[i] ends up in container i. The indices in
    // `merged` rely on this.
    for (int level : c.levels) spline->InstantiateRing(level);
    Frames(10);
    std::vector<platform::Ref<SceneObject>> rings;
    // References are kept because the merged rings get destroyed: a reference to a destroyed
    // object reads as null, whereas a raw pointer would dangle.
    for (size_t i = 0; i < c.levels.size(); ++i) rings.emplace_back(Record(static_cast<int>(i)).CurrentRingObject.Get());
    // Drops what the spawning may have played, so the count below covers the merge call alone.
    sounds.played.clear();
    spline->MergeRings();
    // Checked before the branch: the sound is asked for once even when no three rings match.
    EXPECT_EQ(sounds.Count(MergeSound::mergeSound), 1);
    if (c.merged.empty()) {
        Frames(30);
        for (auto& r : rings) EXPECT_NE(r.Get(), nullptr);
        // Too few rings and no level with three of a kind are reported by different messages.
        if (c.levels.size() < 3) EXPECT_TRUE(platform::Log::Contains("You don't have the rings."));
        else
            EXPECT_TRUE(platform::Log::Contains(
                "Didn't find any available rings. Lowest level: 10 readyToMergeRings.Count: 0"));
        return;
    }
    // All this holds as soon as MergeRings returns, before any frame runs: the containers are
    // already free while their rings, now without a parent, are still on their way.
    for (int i : c.merged) {
        EXPECT_TRUE(Record(i).IsAvailable) << i;
        EXPECT_TRUE(rings[i]->GetComponent<RingManager>()->IsMerging);
        EXPECT_EQ(rings[i]->transform().parent(), nullptr);
    }
    Frames(3);  // 0.05 s: still flying
    for (int i : c.merged) EXPECT_NE(rings[i].Get(), nullptr);
    Frames(5);  // past 0.1 s: the three are gone, the merged ring is in the first free container
    for (int i : c.merged) EXPECT_EQ(rings[i].Get(), nullptr) << i;
    // The merged ring takes the first free container, which is the lowest of the three just freed,
    // since those before it are occupied. In "alternating" container 0 still holds a level 2 ring,
    // so the new one lands in container 1.
    const int first = c.merged.front();
    ASSERT_NE(RingIn(first), nullptr);
    EXPECT_EQ(RingIn(first)->Level, c.newLevel);
    EXPECT_TRUE(platform::Log::Contains("InstantiateMergedRing level: " + std::to_string(c.newLevel)));
    // Time for the merged ring to settle at its container's origin, after which the finish is
    // logged.
    Frames(25);
    EXPECT_EQ(RingIn(first)->transform().localPosition(), Vec3(0));
    EXPECT_TRUE(platform::Log::Contains("Merge finished. Level: " + std::to_string(c.newLevel)));
    int left = 0;
    for (int i = 0; i < 10; ++i) left += !Record(i).IsAvailable;
    // Three rings leave and one comes back, so six rings become four.
    EXPECT_EQ(left, static_cast<int>(c.levels.size()) - 2);
}

// In "lowestWins" both levels have three rings and the 4s come first in order, yet the 2s in
// containers 3 to 5 merge into a 3. In "firstThreeOfFour" the ring in container 3 is left over.
INSTANTIATE_TEST_SUITE_P(
    Merges, ThreeRingMergeTest,
    testing::Values(MergeCase{"alternating", {2, 1, 2, 1, 2, 1}, {1, 3, 5}, 2},
                    MergeCase{"firstThreeOfFour", {3, 3, 3, 3}, {0, 1, 2}, 4},
                    MergeCase{"lowestWins", {4, 4, 4, 2, 2, 2}, {3, 4, 5}, 3},
                    MergeCase{"noThree", {1, 1, 2, 2, 3, 3}, {}, 0},
                    MergeCase{"twoRings", {1, 1}, {}, 0}),
    [](const testing::TestParamInfo<MergeCase>& i) { return std::string(i.param.name); });

// The three level 1 rings merge although there are seven of level 5, because the lowest level goes
// first. All ten containers are full beforehand, so only the three that the merge frees could take
// the result.
TEST_F(ClickerSplineTest, AMergedRingWithNoFreeContainerWaitsForOne) {
    for (int i = 0; i < 3; ++i) spline->InstantiateRing(1);
    for (int i = 3; i < 10; ++i) spline->InstantiateRing(5);
    Frames(10);
    spline->MergeRings();
    // Something takes the three freed containers before the merged ring arrives.
    for (int i = 0; i < 3; ++i) spline->InstantiateRing(6);
    // Past the 0.1 s flight. The level 2 result finds no place and is kept as a pending level
    // instead of being lost.
    Frames(8);
    EXPECT_TRUE(platform::Log::Contains("no free container for the merged ring of level 2"));
    ASSERT_EQ(spline->pendingMergedLevels().size(), 1u);
    // Container 4 is emptied by hand: the ring is destroyed, the flag set and the reference
    // cleared. The waiting ring must then arrive within two frames without another merge call.
    world.Destroy(RingIn(4)->sceneObject());
    Record(4).IsAvailable = true;
    Record(4).CurrentRingObject = platform::Ref<SceneObject>();
    Frames(2);
    EXPECT_TRUE(spline->pendingMergedLevels().empty());
    ASSERT_NE(RingIn(4), nullptr);
    EXPECT_EQ(RingIn(4)->Level, 2);
}

// The value is stored under container 5's name, but loading it goes through the ordinary spawn, so
// the ring appears in container 0 with the stored number as its level.
TEST_F(ClickerSplineTest, LoadSpawnsTheStoredValueAsALevel) {
    prefs().SetInt("Container 5", 3);
    Record(5).Load();
    EXPECT_TRUE(platform::Log::Contains("s"));
    ASSERT_NE(RingIn(0), nullptr);  // into the first free container, not necessarily its own
    EXPECT_EQ(RingIn(0)->Level, 3);
    EXPECT_EQ(RingIn(5), nullptr);
}

TEST_F(ClickerSplineTest, CloseEverythingHidesTheGhostGatesTheCanvasAndTheSpline) {
    SceneObject& ghost = world.CreateObject("Ghost");
    SceneObject& canvas = world.CreateObject("MergeCanvas");
    spline->GhostGates.emplace_back(&ghost);
    spline->MergeCanvas = platform::Ref<SceneObject>(&canvas);
    // The ghost gate and the canvas were handed over after the manager had started, so it has to
    // read them when the event comes.
    SubjectClicker::OnUpgradeScreenOpen.Raise();
    EXPECT_FALSE(ghost.activeSelf());
    EXPECT_FALSE(canvas.activeSelf());
    EXPECT_FALSE(spline->sceneObject().activeSelf());
}

}  // namespace
}  // namespace fill_test
