// Gun levels: the XP slider with its carry, and the triple-gate machine's fills, labels and passing.
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"
#include "platform/physics/BoxCollider.h"
#include "framework/LiquidVolume.h"
#include "runner/GunLevelSliderController.h"
#include "runner/PlayerController.h"
#include "runner/RunnerFixture.h"
#include "runner/TripleGate.h"
#include "runner/TripleGateController.h"

using namespace runner_test;

namespace {

// Checks how experience turns into gun levels, first on the slider and then on the machine whose
// gates hand that experience out. Both fixtures build their objects by hand inside a creation
// batch, then the tests raise the static events or call handlers directly and step time to just
// before or after an animation should end. The slider counts 30 XP per level from a head start of
// 10, and what is left over after a level starts the next fill. The machine turns paint units into
// liquid levels, where 0.85 counts as full.
class SliderTest : public RunnerTest {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) sprites.push_back(std::make_unique<Sprite>());
        rig = BuildRunner();
        // The batch lasts to the end of SetUp, so the slider wakes only after its references and
        // pictures below are in place. Without it the component could wake with empty fields.
        World::CreationBatch batch(world);
        SceneObject& ui = Make("GunLevel");
        SceneObject& bar = Make("Bar", &ui);
        // The component sits on the same object it shows and hides, so Shown() reads the active
        // flag of the slider's own host.
        slider = &ui.AddComponent<GunLevelSliderController>();
        slider->gunLevelSliderUI = Ref<SceneObject>(&ui);
        slider->gunLevelSlider = Ref<SceneObject>(&bar);
        slider->fillingImage = Ref<Image>(&Make("Fill", &bar).AddComponent<Image>());
        slider->currentGunLevelImage = Ref<Image>(&Make("Current", &ui).AddComponent<Image>());
        slider->nextGunLevelImage = Ref<Image>(&Make("Next", &ui).AddComponent<Image>());
        for (auto& s : sprites) slider->gunLevelSprites.push_back(s.get());
    }
    float Fill() { return slider->fillingImage.Get()->fillAmount(); }
    Sprite* Current() { return slider->currentGunLevelImage.Get()->sprite(); }
    Sprite* Next() { return slider->nextGunLevelImage.Get()->sprite(); }
    bool Shown() { return slider->gunLevelSliderUI.Get()->activeSelf(); }

    // Owns the pictures, while the slider holds plain pointers to them. The tests compare
    // addresses, so four blank sprites are enough to tell the levels apart.
    std::vector<std::unique_ptr<Sprite>> sprites;
    Rig rig;
    GunLevelSliderController* slider = nullptr;
};

TEST_F(SliderTest, StartsAThirdFullAndShowsOnlyDuringTheRun) {
    // The bar starts with 10 of the 30 XP a level needs, and 10 / 30 is a third.
    EXPECT_NEAR(Fill(), 1.0f / 3, 1e-6f);
    EXPECT_EQ(Current(), sprites[0].get());
    EXPECT_EQ(Next(), sprites[1].get());
    StartRun();
    EXPECT_TRUE(Shown());
    PlayerController::OnGameEnded.Raise();
    EXPECT_FALSE(Shown());
}

TEST_F(SliderTest, AThirtyXpGateRaisesOneLevelAndCarriesTen) {
    StartRun();
    PlayerController::OnXpUpgraded.Raise(30.0f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Fill(), 1);  // 40/30 shows full
    EXPECT_EQ(rig.runner->gunIndex, 1);
    // A short pause follows the full bar before it restarts from empty, hence the wide tolerance
    // here.
    Seconds(0.05f);
    EXPECT_NEAR(Fill(), 0, 0.05f);  // restarted, then carrying 10
    Seconds(0.32f);
    EXPECT_NEAR(Fill(), 1.0f / 3, 1e-5f);
    // 10 + 30 = 40, and one level takes 30 of it, leaving 10.
    EXPECT_FLOAT_EQ(slider->fillingValue, 10);
    EXPECT_EQ(Current(), sprites[1].get());
    EXPECT_EQ(Next(), sprites[2].get());
    EXPECT_EQ(rig.runner->gunIndex, 1);
}

TEST_F(SliderTest, AFiftyXpGateRaisesTwoLevelsAndLeavesTheBarEmpty) {
    StartRun();
    // A passed gate feeds the slider just as OnXpUpgraded does. Here 10 + 50 = 60, so the first
    // level leaves exactly 30, the second uses that up and nothing remains.
    TripleGate::OnCurrentGatePassed.Raise(50.0f);
    Seconds(0.3f);
    EXPECT_EQ(rig.runner->gunIndex, 1);  // 60/30
    Seconds(0.05f + 0.3f);
    EXPECT_EQ(rig.runner->gunIndex, 2);  // the carry of 30 fills the bar again at once
    Seconds(0.05f + 0.35f);
    EXPECT_FLOAT_EQ(slider->fillingValue, 0);
    EXPECT_NEAR(Fill(), 0, 1e-6f);
    EXPECT_EQ(rig.runner->gunIndex, 2);
    // The slider re-reads the starting gun at every upgrade: it shows the starting gun + 1.
    EXPECT_EQ(Current(), sprites[1].get());
    EXPECT_EQ(Next(), sprites[2].get());
    EXPECT_TRUE(Shown());
}

TEST_F(SliderTest, PastTheLastPictureTheSliderHides) {
    // The slider has already read its starting gun on waking, so the preference has to be stored
    // first and the slider then initialised again.
    prefs().SetInt("InitialGunLevel", 2);
    slider->SliderInitiliaze();
    StartRun();
    // 10 + 20 = 30 fills the bar exactly once, taking gun 2 to gun 3. No picture is left for a
    // next gun.
    PlayerController::OnXpUpgraded.Raise(20.0f);
    Seconds(0.4f);
    EXPECT_EQ(Current(), sprites[3].get());  // gun 3 of four pictures is the last
    EXPECT_FALSE(Shown());
}

// ---- the machine ---------------------------------------------------------------------------------------------

class MachineTest : public RunnerTest {
protected:
    void SetUp() override {
        World::CreationBatch batch(world);
        SceneObject& root = Make("TripleGates");
        root.transform().SetPosition(Vec3(0, 0, 120));
        SceneObject& machineObject = Make("Machine", &root);
        machine = &machineObject.AddComponent<TripleGateController>();
        SceneObject& tank = Make("Tank", &machineObject);
        auto& tankLiquid = tank.AddComponent<LiquidVolume>();
        tankLiquid.level = 0.1f;
        machine->machineLiquid = Ref<LiquidVolume>(&tankLiquid);
        SceneObject& levels = Make("Levels", &machineObject);
        SceneObject& percents = Make("Percents", &machineObject);
        machine->levelTextUI = Ref<SceneObject>(&levels);
        machine->percentageTextUI = Ref<SceneObject>(&percents);
        // The index ties a gate to its texts: label i, percentage i and gate i are looked up by
        // child position, so the three lists must be created in the same order.
        for (int i = 0; i < 3; ++i) {
            SceneObject& label = Make("Level " + std::to_string(i), &levels);
            label.AddComponent<TextLabel>();
            // The mark must stay the label's first child, because Mark() reads child 0. It starts
            // grey so that turning white can be seen when the gate lights.
            Make("Mark", &label).AddComponent<Image>().SetColor(Color(0.3f, 0.3f, 0.3f, 1));
            Make("Percent " + std::to_string(i), &percents).AddComponent<TextLabel>();
            SceneObject& gate = Make("Gate " + std::to_string(i), &machineObject);
            // Centres at x -3, 0 and 3 with triggers 2 wide leave a gap of 1 between neighbouring
            // gates.
            gate.transform().SetLocalPosition(Vec3(-3.0f + 3.0f * static_cast<float>(i), 0, 0));
            Trigger(gate, Vec3(2, 3, 1));
            gate.AddComponent<LiquidVolume>().level = 0;
            gate.AddComponent<TripleGate>();
            machine->gates.emplace_back(&gate);
        }
    }
    TripleGate& Gate(size_t i) { return *machine->gates[i].Get()->GetComponent<TripleGate>(); }
    // SetUp never assigns the gate's liquid reference; the components fill it in themselves, so a
    // frame is stepped before this is used.
    float Level(size_t i) { return Gate(i).liquid.Get()->level; }
    std::string Percent(size_t i) {
        return machine->percentageTextUI.Get()->transform().GetChild(i)->sceneObject().GetComponent<TextLabel>()->text();
    }
    Color Mark(size_t i) {
        return machine->levelTextUI.Get()->transform().GetChild(i)->GetChild(0)->sceneObject().GetComponent<Image>()->color();
    }
    TripleGateController* machine = nullptr;
};

TEST_F(MachineTest, GatesAreWorthTenThirtyAndFiftyXp) {
    Frames(1);
    for (size_t i = 0; i < 3; ++i) {
        auto* label = machine->levelTextUI.Get()->transform().GetChild(i)->sceneObject().GetComponent<TextLabel>();
        EXPECT_EQ(label->text(), std::to_string(10 + 20 * i) + "XP");
        EXPECT_FLOAT_EQ(Gate(i).gateLevel, static_cast<float>(10 + 20 * i));
        EXPECT_EQ(Gate(i).levelText.Get(), &label->sceneObject());
    }
}

TEST_F(MachineTest, FivePlusSixUnitsFillTheFirstGateThenTheSecondTakesOver) {
    Frames(1);
    machine->CollectableCollected(5);
    Seconds(0.32f);
    // The tank gains 0.005 per unit, so 0.1 + 5 x 0.005 = 0.125, while the gate gains 0.08 per
    // unit, so 5 units give 0.4. The text is the share of a full 0.85: 0.4 / 0.85 = 47.1%.
    ExpectNear(machine->machineLiquid.Get()->level, 0.125f);
    ExpectNear(Level(0), 0.4f);
    EXPECT_EQ(Percent(0), "47.1%");
    EXPECT_FALSE(Gate(0).gateActivated);
    machine->CollectableCollected(6);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(Level(0), 0.85f);  // 0.88 would be past full
    EXPECT_TRUE(Gate(0).gateActivated);
    EXPECT_EQ(Percent(0), "100%");
    EXPECT_EQ(Mark(0), Color::White());
    EXPECT_NE(Mark(1), Color::White());
    machine->CollectableCollected(5);
    Seconds(0.25f);
    // The second gate fills 1.5 times slower: 0.4 / 1.5 = 0.267, or 31.4% of 0.85. The 0.03 by
    // which the first gate overshot is dropped, not carried over, yet currentGateValue still
    // counts all 5 + 6 + 5 units.
    ExpectNear(Level(1), 0.08f * 5 / 1.5f);
    EXPECT_EQ(Percent(1), "31.4%");
    EXPECT_FLOAT_EQ(machine->currentGateValue, 16);
}

TEST_F(MachineTest, PaintWhileAFillIsInFlightGoesToTheSameGate) {
    Frames(1);
    machine->CollectableCollected(10);
    Frames(2);
    // The first 10 units are worth 0.8, just short of full, and their fill is still running. The
    // second load therefore also goes to gate 0 and lights it, and the surplus does not spill into
    // gate 1.
    machine->CollectableCollected(10);
    Seconds(0.3f);
    EXPECT_TRUE(Gate(0).gateActivated);
    EXPECT_FLOAT_EQ(Level(1), 0);
}

TEST_F(MachineTest, WhenEveryGateIsFullOnlyTheTankRises) {
    Frames(1);
    // Sets both the flag and the level by hand, as finished fills would leave them.
    for (size_t i = 0; i < 3; ++i) {
        Gate(i).gateActivated = true;
        Gate(i).liquid.Get()->level = 0.85f;
    }
    machine->CollectableCollected(4);
    Seconds(0.35f);
    ExpectNear(machine->machineLiquid.Get()->level, 0.12f);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Level(i), 0.85f);
}

TEST_F(MachineTest, PercentageTexts) {
    EXPECT_EQ(TripleGateController::PercentageText(0.85f), "100%");
    EXPECT_EQ(TripleGateController::PercentageText(0.4f), "47.1%");
    // Half of 0.85 gives a whole number, which is written without a decimal; other shares are
    // rounded to one place.
    EXPECT_EQ(TripleGateController::PercentageText(0.425f), "50%");
    EXPECT_EQ(TripleGateController::PercentageText(0), "0%");
    EXPECT_EQ(TripleGateController::PercentageText(0.08f), "9.4%");
}

TEST_F(MachineTest, DrivingThroughALitGateDrainsItAndSendsItsXp) {
    Rig rig = BuildRunner();
    Frames(1);
    TripleGate& gate = Gate(2);
    gate.gateActivated = true;
    gate.liquid.Get()->level = 0.85f;
    float xp = 0;
    struct L {
        float* xp;
        void On(float a) { *xp = a; }
    } l{&xp};
    TripleGate::OnCurrentGatePassed.Subscribe(&l, &L::On);
    gate.OnTriggerEnter(*rig.body);
    // One contact switches off the triggers of all three gates, so a runner can take only one gate
    // per machine.
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Gate(i).GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(MediumPulses(), 1);
    // The XP is sent only once the drain is over: still nothing at 0.3 s, and 50 by 0.52 s, when
    // the gate is empty and has sunk to y -4.
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(xp, 0);
    Seconds(0.22f);
    EXPECT_FLOAT_EQ(xp, 50);
    EXPECT_FLOAT_EQ(Level(2), 0);
    ExpectNear(gate.transform().localPosition().y, -4);
    ExpectNear(gate.percentageText.Get()->transform().localPosition().y, -36.8f);
    Seconds(0.1f);
    EXPECT_GT(rig.guns[0]->transform().localScale().x, 1.0f);  // the upgrade bounce
    // The listener and the value it writes to live on this stack frame, so it must be unsubscribed
    // before the test returns.
    TripleGate::OnCurrentGatePassed.UnsubscribeAll(&l);
}

TEST_F(MachineTest, AGateThatIsNotLitLetsTheRunnerPass) {
    Rig rig = BuildRunner();
    Frames(1);
    // Gate 0 has had no paint, so the contact is ignored and its trigger stays on.
    Gate(0).OnTriggerEnter(*rig.body);
    EXPECT_TRUE(Gate(0).GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(MediumPulses(), 0);
}

TEST_F(MachineTest, GunUpgradesDuringTheRunRelabelTheGatesLater) {
    Frames(1);
    auto* label = machine->levelTextUI.Get()->transform().GetChild(0)->sceneObject().GetComponent<TextLabel>();
    // The new label equals the old one, so a placeholder is needed to show when the text is
    // written again.
    label->SetText("?");
    // With true the relabelling waits between 0.7 and 0.85 s; with false, below, it happens within
    // the Raise call itself.
    PlayerController::OnGunUpgraded.Raise(1, true);
    Seconds(0.7f);
    EXPECT_EQ(label->text(), "?");
    Seconds(0.15f);
    EXPECT_EQ(label->text(), "10XP");
    label->SetText("?");
    PlayerController::OnGunUpgraded.Raise(1, false);
    EXPECT_EQ(label->text(), "10XP");
}

}  // namespace
