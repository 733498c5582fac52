// The merge runner's merge area: holders found by tag, bought objects on the first free slot, the base flag a press
// clears, the stored vectors, and the buy button that follows money, free slots and placements.
#include "MergeRunnerFixture.h"
#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "framework/AudioEvent.h"
#include "merge_runner/AddObjectButtonController.h"
#include "merge_runner/RunnerMergeSoundController.h"
#include "platform/canvas/Button.h"
#include "platform/core/Log.h"

namespace merge_runner_test {
namespace {

// Two merge slots and one in-game holder stand in a row, with the area started and nothing bought.
// The in-game holder is there to show that purchases skip it.
class RunnerMergeAreaTest : public MergeRunnerTest {
protected:
    RunnerHolderController *s0 = nullptr, *s1 = nullptr, *run = nullptr;
    RunnerMergeAreaController* area = nullptr;
    const platform::Template* type1 = nullptr;

    void SetUp() override {
        MergeRunnerTest::SetUp();
        type1 = ObjectTemplate("ObjectType1");
        // The boxes are 2 wide with centres 3 apart, which leaves a gap of 1 between neighbours,
        // so a press on one centre cannot hit the next holder.
        s0 = &MakeHolder("Slot 0", Type::mergeArea, Vec3(-3, 0, 20));
        s1 = &MakeHolder("Slot 1", Type::mergeArea, Vec3(0, 0, 20));
        run = &MakeHolder("Run Holder", Type::inGame, Vec3(3, 0, 20));
        area = &MakeArea();
        // The area collects its holders when it starts, so they must exist before this frame.
        Frames(1);
    }
    Gate& Buy() {
        // The slot is asked for before buying, because afterwards the search would return the next
        // free one. A free slot is required: the result is dereferenced without a check.
        RunnerHolderController* slot = area->FindEmptyMergeArea();
        area->CreateNewGate(type1);
        // Gives the new object time to settle on its slot and become selectable.
        Frames(10);
        return *On(*slot);
    }
};

TEST_F(RunnerMergeAreaTest, BuysOntoTheFirstFreeSlotAndStoresTheVectorUnderTheHolderName) {
    EXPECT_EQ(area->holders.size(), 3u);
    EXPECT_TRUE(area->IsMergeAreaEmpty());
    Gate& first = Buy();
    EXPECT_EQ(On(*s0), &first);
    EXPECT_EQ(first.availableVersion, Version::one);
    EXPECT_TRUE(first.isSelectable);
    EXPECT_EQ(first.transform().parent(), &s0->transform());
    EXPECT_EQ(s0->StoredObject(), "1,1");
    Buy();
    EXPECT_NE(On(*s1), nullptr);
    EXPECT_FALSE(area->IsMergeAreaEmpty());  // the in-game holder is no slot
    area->CreateNewGate(type1);              // full: nothing happens
    Frames(5);
    EXPECT_EQ(On(*run), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Gate>().size(), 2u);
}

TEST_F(RunnerMergeAreaTest, APressOnTheChosenHolderClearsTheChoiceAndTheNextPressLifts) {
    Gate& g = Buy();
    s0->SetBaseHolder(true);
    // The flag has its own key, the holder name with a 0 appended, so it does not collide with the
    // vector stored under "Slot 0".
    EXPECT_EQ(prefs().GetInt("Slot 00", 0), 1);
    const Vec2 at = ScreenOf(s0->transform().position());
    Press(at);
    EXPECT_FALSE(area->selectedObject);
    EXPECT_FALSE(s0->GetBaseHolder());
    EXPECT_EQ(On(*s0), &g);
    // The button must go up first, since lifting starts on a new press and not on one that is
    // held.
    Release(at);
    Press(at);
    EXPECT_EQ(area->selectedObject.Get(), &g.sceneObject());
    EXPECT_EQ(g.currentState, State::selected);
    // A lifted object leaves its holder's transform, so it can follow the pointer freely.
    EXPECT_EQ(g.transform().parent(), nullptr);
    EXPECT_TRUE(s0->IsHolderAvailable() == false);  // its object is lifted off, not gone
    // The holder remembers what was lifted from it while the drag lasts.
    EXPECT_EQ(s0->tempRemovedGate.Get(), &g.sceneObject());
}

TEST_F(RunnerMergeAreaTest, LiftingStartsOnlyWhileTheGameplayPanelIsActive) {
    Gate& g = Buy();
    // An empty reference leaves the manager without a current panel; the same press on the same
    // slot would otherwise lift the object.
    PanelManager::instance()->_currentPanel = platform::Ref<Panel>();
    Press(ScreenOf(s0->transform().position()));
    EXPECT_FALSE(area->selectedObject);
    EXPECT_EQ(On(*s0), &g);
}

TEST_F(RunnerMergeAreaTest, DroppedBackOntoItsOwnHolderItSitsThereAgain) {
    Gate& g = Buy();
    const Vec3 own = s0->transform().position();
    Hold(own, Vec3(-3, 6, 20));
    // Goes back from y = 6 in quarters, through 4.5, 3 and 1.5 to 0, with the pointer still down.
    for (int i = 1; i <= 4; ++i) Move(ScreenOf(Vec3(-3, 6, 20) + (own - Vec3(-3, 6, 20)) * (i / 4.0f)));
    // Has to be checked before the release, as this state describes the object while it is
    // dragged.
    EXPECT_EQ(g.currentState, State::onAvailableSpot);  // its own holder counts as free while it is lifted
    Release(ScreenOf(own));
    Frames(20);
    EXPECT_EQ(On(*s0), &g);
    EXPECT_EQ(g.transform().parent(), &s0->transform());
    EXPECT_TRUE(g.isSelectable);
    EXPECT_EQ(s0->StoredObject(), "1,1");
}

TEST_F(RunnerMergeAreaTest, ANewAreaDoesNotBringBackStoredObjects) {
    // Written behind the area's back, as an earlier session would have left it. Running the setup
    // again must neither create an object from it nor erase it.
    prefs().SetString("Slot 0", "1,3");
    area->InsantiateHolders();
    Frames(5);
    EXPECT_TRUE(world.FindObjectsOfType<Gate>().empty());
    EXPECT_EQ(prefs().GetString("Slot 0", ""), "1,3");
}

TEST_F(RunnerMergeAreaTest, HoldersWithoutANameOrWithOneNameAreReported) {
    platform::Log::StartCapture();
    // Both holders are added after the area has started, so it takes a second setup call to find
    // them. Names double as preference keys, so two equal names would share one stored vector.
    MakeHolder("Slot 1", Type::mergeArea, Vec3(0, 3, 20));
    MakeHolder("", Type::mergeArea, Vec3(0, -3, 20));
    area->InsantiateHolders();
    EXPECT_TRUE(platform::Log::Contains("two holders are named \"Slot 1\"")) << "duplicate";
    EXPECT_TRUE(platform::Log::Contains("a holder without a name")) << "nameless";
    platform::Log::StopCapture();
    EXPECT_EQ(area->holders.size(), 5u);  // all still used
}

// Stands in for a real sound and counts how often it is played, so no audio source is needed.
struct CountedSound : AudioEvent {
    const char* AssetClass() const override { return "CountedSound"; }
    void Fields(platform::FieldVisitor&) override {}
    void Play(platform::AudioSource*, platform::Component*) override { ++played; }
    int played = 0;
};

TEST_F(RunnerMergeAreaTest, EverySettledObjectAndEveryChoiceIsHeard) {
    CountedSound placed, chosen;
    auto& sounds = world.CreateObject("Sounds").AddComponent<RunnerMergeSoundController>();
    sounds.placedSound = &placed;
    sounds.chosenSound = &chosen;
    world.CreateObject("Game").AddComponent<GameController>();
    Buy();
    Buy();
    EXPECT_EQ(placed.played, 2);
    Drag(s0->transform().position(), s1->transform().position());  // a merge
    // Two purchases make 2, and the merge adds one for the resulting object, not one for each of
    // the two that went into it.
    EXPECT_EQ(placed.played, 3);
    EXPECT_EQ(chosen.played, 0);
    Gate::ResetSkin.Raise(ObjType::ObjectType1);  // as a choice for the run raises it
    EXPECT_EQ(chosen.played, 1);
}

// Adds the buy button to the two-slot area, with 100 in money and a price that starts at 10 and
// rises by 5 with each purchase.
class AddObjectButtonTest : public RunnerMergeAreaTest {
protected:
    UpgradeVariable objectVar;
    AddObjectButtonController* button = nullptr;
    platform::Button* uiButton = nullptr;

    void SetUp() override {
        RunnerMergeAreaTest::SetUp();
        objectVar.UpgradeName = "AddObject";
        objectVar.InitialPrice = 10;
        objectVar.increasePerLevel = 5;
        world.CreateObject("Game").AddComponent<GameController>();
        SceneObject& b = world.CreateObject("AddObjectButton");
        // Kept inactive while it is put together, so that the price variable, the template and the
        // money are in place when the button is first enabled.
        b.SetActive(false);
        uiButton = &b.AddComponent<platform::Button>();
        button = &b.AddComponent<AddObjectButtonController>();
        button->upgradeVar = &objectVar;
        button->prefabObject = type1;
        prefs().SetFloat(Data::TotalCurrency, 100);
        b.SetActive(true);
    }
};

TEST_F(AddObjectButtonTest, FirstCheckComesWhenTheAreaStartsThenFollowsMoneyAndPlacements) {
    // Set by hand to a known state. The area had already started before the button existed, so the
    // button has missed that first signal, and the setup is run again below to repeat it.
    uiButton->SetInteractable(false);
    Frames(1);
    EXPECT_FALSE(uiButton->interactable());  // no check when enabled nor later by itself
    area->InsantiateHolders();
    EXPECT_TRUE(uiButton->interactable());
    uiButton->Press();
    Frames(10);
    EXPECT_NE(On(*s0), nullptr);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Data::TotalCurrency, 0), 90);
    // The first purchase costs 10 and leaves 90, and the price becomes 10 + 5 = 15. The second
    // leaves 90 - 15 = 75.
    EXPECT_FLOAT_EQ(button->price(), 15);
    uiButton->Press();
    Frames(10);
    EXPECT_FALSE(uiButton->interactable());  // money enough, no slot free
    EXPECT_FLOAT_EQ(prefs().GetFloat(Data::TotalCurrency, 0), 75);

    // A merge frees a slot and re-enables the button on its placement event.
    Drag(s0->transform().position(), s1->transform().position());
    EXPECT_EQ(On(*s1)->availableVersion, Version::two);
    EXPECT_TRUE(uiButton->interactable());
    // Writing the preference directly is followed by raising the event by hand, because the event
    // is what makes the button check again. The slot is free now, so the lack of money alone must
    // disable it.
    prefs().SetFloat(Data::TotalCurrency, 5);
    GameController::OnTotalMoneyChanged.Raise();
    EXPECT_FALSE(uiButton->interactable());
}

TEST_F(AddObjectButtonTest, APressWithTheAreaFullChargesNothing) {
    area->InsantiateHolders();
    // Buy goes straight to the area and not through the button, so the slots fill without a button
    // press.
    Buy();
    Buy();
    const float before = prefs().GetFloat(Data::TotalCurrency, 0);
    // Forced on so that the press gets through; the refusal has to come from the purchase itself,
    // before any money is taken.
    uiButton->SetInteractable(true);  // the area filled after the last check
    uiButton->Press();
    Frames(5);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Data::TotalCurrency, 0), before);
    EXPECT_EQ(world.FindObjectsOfType<Gate>().size(), 2u);
}

}  // namespace
}  // namespace merge_runner_test
