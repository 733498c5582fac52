// The merge area: holders found by tag, stored rings restored once, new rings on the first free slot, the pointer
// loop, and the purchase button that sells rings only while a slot is free.
#include "FillFixture.h"
#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "merge/AddGateUpgradeButtonController.h"
#include "platform/canvas/Button.h"
#include "platform/core/Log.h"
#include "ui/TutorialPanel.h"

namespace fill_test {
namespace {

using Type = HolderController::HolderType;

// Four holders: two of type mergeArea above two of type inGame. Creating them is left to each
// test, because some tests must write stored values before the area's first frame, and others
// build holders of their own.
class MergeAreaTest : public FillTest {
protected:
    HolderController *s0 = nullptr, *s1 = nullptr, *g0 = nullptr, *g1 = nullptr;

    // The names double as preference keys, which is why tests can read Stored("Slot 0"). The boxes
    // are 2 x 2 and at least 3 apart on x, so neighbours leave a gap: Slot 0 spans x -4 to -2 and
    // Slot 1 spans -1 to 1.
    void Holders() {
        s0 = &MakeHolder("Slot 0", Type::mergeArea, Vec3(-3, 0, 20));
        s1 = &MakeHolder("Slot 1", Type::mergeArea, Vec3(0, 0, 20));
        g0 = &MakeHolder("Container 0", Type::inGame, Vec3(-3, -4, 20));
        g1 = &MakeHolder("Container 1", Type::inGame, Vec3(3, -4, 20));
    }
    // Counts root objects that carry a ring, not the rings themselves. A seated ring is a child of
    // its holder and is found through it.
    int RingCount() {
        int n = 0;
        for (SceneObject* o : world.RootObjects()) n += o->GetComponentInChildren<MergeGateController>() != nullptr;
        return n;
    }
};

TEST_F(MergeAreaTest, RestoresStoredRingsOnceNotTwice) {
    // Written before the area's first frame, since that is when the values are read. The number is
    // the version itself: 3 restores Version::three.
    prefs().SetInt("Slot 0", 3);
    prefs().SetInt("Container 1", 7);
    Holders();
    MergeAreaController& area = MakeArea();
    Frames(15);  // first frame: InsantiateHolders, then the rings settle
    ASSERT_NE(RingOn(*s0), nullptr);
    EXPECT_EQ(RingOn(*s0)->availableVersion, Version::three);
    EXPECT_EQ(RingOn(*s1), nullptr);  // missing key: empty
    EXPECT_EQ(RingOn(*g0), nullptr);
    ASSERT_NE(RingOn(*g1), nullptr);
    EXPECT_EQ(RingOn(*g1)->availableVersion, Version::seven);
    // The area lists holders of both types, the two slots and the two containers.
    EXPECT_EQ(area.holders.size(), 4u);
    EXPECT_EQ(RingCount(), 2);

    area.InsantiateHolders();  // as the runner does each time the fill scene opens
    Frames(15);
    // Holders that already carry a ring must not get a second one, and the repeated call must
    // leave the stored numbers as they were.
    EXPECT_EQ(RingCount(), 2);
    EXPECT_EQ(Stored("Slot 0"), 3);
    EXPECT_EQ(Stored("Container 1"), 7);
}

TEST_F(MergeAreaTest, StoredValuesSurviveLiftMoveMergeAndARestart) {
    platform::PreferenceStore store;  // shared by both runs, as the app's store is
    // The store goes in before holders and area exist, so that all their reads and writes land in
    // it and the second world can later start from the same values.
    world.EmplaceSystem<platform::Prefs>(store);
    Holders();
    MergeAreaController& area = MakeArea();
    Frames(1);
    area.CreateNewGate();
    area.CreateNewGate();
    Frames(15);
    // The default of -1 tells a key that was never written from a stored 0, which means an empty
    // holder.
    EXPECT_EQ(store.GetInt("Slot 0", -1), 1);
    EXPECT_EQ(store.GetInt("Slot 1", -1), 1);

    Press(ScreenOf(s0->transform().position()));  // lift
    // The lift itself writes 0; the value does not wait for the drop.
    EXPECT_EQ(store.GetInt("Slot 0", -1), 0);
    // Goes straight down from Slot 0 in four frames, y = -1, -2, -3, -4, and ends on Container 0.
    for (int i = 1; i <= 4; ++i) Move(ScreenOf(Vec3(-3, -4 * i / 4.0f, 20)));
    Release(ScreenOf(g0->transform().position()));  // move onto a container
    Frames(20);
    EXPECT_EQ(store.GetInt("Slot 0", -1), 0);
    EXPECT_EQ(store.GetInt("Container 0", -1), 1);

    Drag(s1->transform().position(), g0->transform().position());  // merge onto the container
    EXPECT_EQ(store.GetInt("Slot 1", -1), 0);
    // Two rings of version 1 merge into one of version 2, and the result is stored under the
    // holder that was dropped on.
    EXPECT_EQ(store.GetInt("Container 0", -1), 2);
    EXPECT_EQ(RingCount(), 1);

    // Restart: a new world on the same store (the single merge area is the new one).
    const platform::Template* ringTemplate = area.objectPrefab;
    // The template pointer had to be copied out first, because area is gone after this line. The
    // template comes from the fixture's database, so it can serve the second world too.
    world.DestroyImmediate(area.sceneObject());
    platform::World second;
    second.EmplaceSystem<platform::Prefs>(store);
    platform::TweenEngine::Install(second);
    HolderController* restored[4];
    const char* names[4] = {"Slot 0", "Slot 1", "Container 0", "Container 1"};
    // Only the name links a holder to its stored ring, so the positions can stay at their default.
    // Indexes 0 and 1 are slots, 2 and 3 containers, in the order of names.
    for (int i = 0; i < 4; ++i) {
        SceneObject& o = second.CreateObject(names[i]);
        o.SetTag("Holder");
        o.AddComponent<platform::BoxCollider>();
        restored[i] = &o.AddComponent<HolderController>();
        restored[i]->holderType = i < 2 ? Type::mergeArea : Type::inGame;
    }
    auto& area2 = second.CreateObject("MergeArea").AddComponent<MergeAreaController>();
    area2.objectPrefab = ringTemplate;
    // Steps the second world directly, since the fixture's helpers drive the first one. It has no
    // camera or panels because nothing is dragged in it.
    for (int i = 0; i < 15; ++i) second.Step(kDt);
    EXPECT_EQ(restored[0]->GetCurrentObject(), nullptr);
    EXPECT_EQ(restored[1]->GetCurrentObject(), nullptr);
    ASSERT_NE(restored[2]->GetCurrentObject(), nullptr);
    // Of the four keys just Container 0 holds a version. Both slots store 0 and Container 1 was
    // never written, and either way the holder comes back empty.
    EXPECT_EQ(restored[2]->GetCurrentObject()->GetComponent<MergeGateController>()->availableVersion, Version::two);
    EXPECT_EQ(restored[3]->GetCurrentObject(), nullptr);
}

TEST_F(MergeAreaTest, CreateNewGateUsesTheFirstFreeSlotAndNeverAContainer) {
    Holders();
    MergeAreaController& area = MakeArea();
    Frames(1);
    area.CreateNewGate();
    EXPECT_TRUE(platform::Log::Contains("CreateNewGate"));
    Frames(10);
    EXPECT_NE(RingOn(*s0), nullptr);
    area.CreateNewGate();
    Frames(10);
    EXPECT_NE(RingOn(*s1), nullptr);
    // The result is about free slots: it is false here with both slots taken, although both
    // containers are still empty.
    EXPECT_FALSE(area.IsMergeAreaEmpty());
    area.CreateNewGate();  // every slot taken: nothing
    Frames(10);
    EXPECT_EQ(RingCount(), 2);
    EXPECT_EQ(RingOn(*g0), nullptr);
    EXPECT_EQ(RingOn(*g1), nullptr);
}

TEST_F(MergeAreaTest, APressWhileAnotherPanelIsCurrentLiftsNothing) {
    Holders();
    MergeAreaController& area = MakeArea();
    Frames(1);
    area.CreateNewGate();
    Frames(10);
    // With no gameplay panel as the current one, the area must ignore the pointer for the whole
    // press, move and release that follow.
    PanelManager::instance()->_currentPanel = platform::Ref<Panel>();
    Press(ScreenOf(s0->transform().position()));
    EXPECT_EQ(area.selectedObject.Get(), nullptr);
    EXPECT_EQ(RingOn(*s0)->transform().parent(), &s0->transform());
    Move(ScreenOf(Vec3(0, 3, 20)));
    Release(ScreenOf(Vec3(0, 3, 20)));
    // A lift would have stored 0 at once, so the 1 shows that the ring was never taken off its
    // holder.
    EXPECT_EQ(Stored("Slot 0"), 1);
}

TEST_F(MergeAreaTest, InGameHoldersPassedOverAreMarkedWhileDetected) {
    Holders();
    MergeAreaController& area = MakeArea();
    Frames(1);
    area.CreateNewGate();
    Frames(10);
    Press(ScreenOf(s0->transform().position()));
    // One move is enough to mark a holder, because detection is redone on each drag frame. The
    // next move jumps straight to the other container and must also clear the mark on this one.
    Move(ScreenOf(g0->transform().position()));
    EXPECT_TRUE(g0->isDetected);
    EXPECT_FALSE(g1->isDetected);
    Move(ScreenOf(g1->transform().position()));
    EXPECT_FALSE(g0->isDetected);
    EXPECT_TRUE(g1->isDetected);
    Move(ScreenOf(Vec3(0, 6, 20)));  // over nothing
    EXPECT_FALSE(g1->isDetected);
    Release(ScreenOf(Vec3(0, 6, 20)));
    Frames(20);
    // Released over nothing, the ring goes back to the slot it was lifted from.
    EXPECT_NE(RingOn(*s0), nullptr);
}

// Bad content: the area keeps going, says what is wrong, and loses no stored value.
TEST_F(MergeAreaTest, StoredVersionOutsideTheRangeLeavesTheHolderEmptyAndTheValueKept) {
    // One value above the range and one below it, so both ends of the 1..7 check are covered.
    prefs().SetInt("Slot 0", 9);
    prefs().SetInt("Slot 1", -2);
    Holders();
    MakeArea();
    Frames(10);
    EXPECT_EQ(RingOn(*s0), nullptr);
    EXPECT_EQ(RingOn(*s1), nullptr);
    EXPECT_TRUE(platform::Log::Contains("holder \"Slot 0\" stores ring version 9, outside 1..7"));
    EXPECT_TRUE(platform::Log::Contains("holder \"Slot 1\" stores ring version -2"));
    // The holder stays empty, yet its value is not replaced by 0. Data the area cannot use must
    // survive it.
    EXPECT_EQ(Stored("Slot 0"), 9);
    EXPECT_EQ(Stored("Slot 1"), -2);
}

TEST_F(MergeAreaTest, TwoHoldersWithOneNameRestoreOneRingAndAHolderWithoutANameNone) {
    // Both twins map to this one key, so a single stored ring could come back twice. The holder
    // created first gets it and the other stays empty.
    prefs().SetInt("Twin", 2);
    prefs().SetInt("", 4);
    auto& a = MakeHolder("Twin", Type::mergeArea, Vec3(-3, 0, 20));
    auto& b = MakeHolder("Twin", Type::mergeArea, Vec3(0, 0, 20));
    auto& nameless = MakeHolder("", Type::mergeArea, Vec3(3, 0, 20));
    MergeAreaController& area = MakeArea();
    Frames(10);
    EXPECT_NE(RingOn(a), nullptr);
    EXPECT_EQ(RingOn(b), nullptr);
    EXPECT_EQ(RingOn(nameless), nullptr);
    EXPECT_TRUE(platform::Log::Contains("two holders are named \"Twin\""));
    EXPECT_TRUE(platform::Log::Contains("a holder without a name cannot keep its ring"));
    // A ring on the nameless holder still works; it is just not kept.
    area.InstantiateGate(nameless, Version::one);
    Frames(10);
    EXPECT_NE(RingOn(nameless), nullptr);
    // The ring just seated has version 1, but the 4 set above is still there: seating a ring on
    // this holder writes nothing.
    EXPECT_EQ(prefs().GetInt("", 0), 4);
}

TEST_F(MergeAreaTest, ARingTemplateWithoutSevenModelsIsReportedAndStillWorks) {
    Holders();
    // The template has models for versions 1 to 3, so version 5 has nothing to show.
    MergeAreaController& area = MakeArea(3);
    Frames(1);
    area.InstantiateGate(*s0, Version::five);
    Frames(10);
    EXPECT_TRUE(platform::Log::Contains("has 3 version models, none for version 5"));
    ASSERT_NE(RingOn(*s0), nullptr);
    // The missing model affects the looks alone: the ring keeps its version, and 5 is what gets
    // stored.
    EXPECT_EQ(RingOn(*s0)->availableVersion, Version::five);
    EXPECT_EQ(Stored("Slot 0"), 5);
}

TEST_F(MergeAreaTest, MergeHintShownWhenExactlyTwoHoldersHoldRingsAtStepTwo) {
    Holders();
    MergeAreaController& area = MakeArea();
    // The tutorial step is set before the panel exists and before the first frame, so no frame
    // runs at an earlier step.
    prefs().SetInt(Data::Tutorial, 2);
    SceneObject& t = world.CreateObject("Tutorial");
    auto& tutorial = t.AddComponent<TutorialPanel>();
    SceneObject& hand = world.CreateObject("Hand", &t.transform());
    tutorial.handImage = platform::Ref<SceneObject>(&hand);
    Frames(1);
    area.CreateNewGate();
    Frames(10);
    // One ring is not enough for the hint; it takes the second placement below.
    EXPECT_FALSE(tutorial.isMovement);
    area.CreateNewGate();
    Frames(2);
    EXPECT_TRUE(tutorial.isMovement);  // the hand moves between the two rings
    // The two ends of the hand's path follow the order of the holders: the ring on Slot 0 first,
    // then the one on Slot 1.
    EXPECT_EQ(tutorial.firstPos.Get(), s0->GetCurrentObject());
    EXPECT_EQ(tutorial.secondPos.Get(), s1->GetCurrentObject());
}

// Adds the purchase button to the four holders, with a price of 10 that grows by 5 per level and
// 100 in the bank. Money is therefore no obstacle unless a test lowers it.
class AddGateButtonTest : public MergeAreaTest {
protected:
    UpgradeVariable ringVar;
    AddGateUpgradeButtonController* button = nullptr;
    platform::Button* uiButton = nullptr;
    MergeAreaController* area = nullptr;

    void SetUp() override {
        MergeAreaTest::SetUp();
        ringVar.UpgradeName = "AddRing";
        ringVar.InitialPrice = 10;
        ringVar.increasePerLevel = 5;
        world.CreateObject("Game").AddComponent<GameController>();
        Holders();
        area = &MakeArea();
        SceneObject& b = world.CreateObject("AddRingButton");
        // The object stays inactive while its components are added, so that the controller comes
        // to life with its upgrade variable and the money already set. Activating it earlier would
        // let it start without them.
        b.SetActive(false);
        uiButton = &b.AddComponent<platform::Button>();
        button = &b.AddComponent<AddGateUpgradeButtonController>();
        button->upgradeVar = &ringVar;
        prefs().SetFloat(Data::TotalCurrency, 100);
        b.SetActive(true);
        Frames(1);  // the area lists its holders on its first frame; the next money change re-checks
        GameController::OnTotalMoneyChanged.Raise();
    }
};

TEST_F(AddGateButtonTest, OfferedOnlyWhileASlotIsFreeAndRecheckedOnPlacementAndMoney) {
    EXPECT_TRUE(uiButton->interactable());
    area->CreateNewGate();
    Frames(10);
    EXPECT_TRUE(uiButton->interactable());  // one slot still free
    area->CreateNewGate();
    Frames(10);                              // the placement re-checks
    EXPECT_FALSE(uiButton->interactable());  // enough money, no free slot

    // Free a slot without a placement: only the next money change re-checks.
    SceneObject* ring = s1->GetCurrentObject();
    // Clearing the holder directly goes around the placement path, so nothing tells the button
    // about the free slot and it stays disabled over the next frame.
    s1->SetCurrentObject(nullptr);
    world.Destroy(*ring);
    Frames(1);
    EXPECT_FALSE(uiButton->interactable());
    GameController::OnTotalMoneyChanged.Raise();
    EXPECT_TRUE(uiButton->interactable());
    // Now the slot is free but 5 is below the price, which is still 10: the rings above came from
    // CreateNewGate, not from purchases.
    prefs().SetFloat(Data::TotalCurrency, 5);
    GameController::OnTotalMoneyChanged.Raise();
    EXPECT_FALSE(uiButton->interactable());
}

TEST_F(AddGateButtonTest, BuyingCreatesTheRingAndPays) {
    uiButton->Press();
    Frames(10);
    EXPECT_NE(RingOn(*s0), nullptr);
    // 100 - 10 leaves 90. The level goes from its default of 1 to 2, and the next price is one
    // step higher, 10 + 5 = 15.
    EXPECT_FLOAT_EQ(prefs().GetFloat(Data::TotalCurrency, 0), 90);
    EXPECT_EQ(prefs().GetInt("AddRing" + Data::Level, 1), 2);
    EXPECT_FLOAT_EQ(button->price(), 15);
}

TEST_F(AddGateButtonTest, PastTheMaximumLevelTheButtonShowsMax) {
    ringVar.UpgradeMaxLevel = 1;
    // Level 2 is past the maximum of 1. Both slots are free and 100 covers the price, so the level
    // limit alone disables the button.
    prefs().SetInt("AddRing" + Data::Level, 2);
    GameController::OnTotalMoneyChanged.Raise();
    EXPECT_FALSE(uiButton->interactable());
}

}  // namespace
}  // namespace fill_test
