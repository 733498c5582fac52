// Buff gates: label texts, per-level growth, paint, layered gates, deactivation and pairs.
#include "platform/canvas/Image.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "runner/DoubleGateManager.h"
#include "runner/LayerGateController.h"
#include "framework/LiquidVolume.h"
#include "runner/NormalGateController.h"
#include "runner/PlayerController.h"
#include "runner/RunnerFixture.h"

using namespace runner_test;

namespace {

// Builds gates, with a runner where paint is needed, and checks their amount, label, liquid and
// removal. MakeGate wires a gate to its label and liquid and ends its batch on return, so tests
// can read the label without running a frame. A paint hit is made by setting the runner's spray
// damage and passing its paint collider to OnTriggerEnter. The amount and text of a plain gate
// change within that call, while scaling, slider and layered fill need simulated time. Layered
// gates use the same helper and hide their buff until their step count is used up.
class GateTest : public RunnerTest {
protected:
    // configure runs last, while the batch is still open, so it can replace a default such as the
    // cap of 100 or fill in the fields of a derived gate. Fields set after MakeGate returns come
    // too late for the gate's own setup.
    template <class G = NormalGateController>
    G& MakeGate(GateBuffType type, float amount, SceneObject* parent = nullptr,
                std::function<void(G&)> configure = nullptr) {
        World::CreationBatch batch(world);
        SceneObject& o = Make("Gate", parent);
        o.transform().SetPosition(Vec3(0, 0, 50));  // well ahead of the runner
        o.SetTag("Gate");
        Trigger(o, Vec3(4, 4, 0.5f));
        SceneObject& label = Make("Label", &o);
        auto& text = label.AddComponent<TextLabel>();
        SceneObject& liquid = Make("Liquid", &o);
        liquid.AddComponent<LiquidVolume>().level = 0;
        G& g = o.AddComponent<G>();
        g.currentGateBuffType = type;
        g.BuffAmount = amount;
        // A default the gate may lower in its setup: an XP gate given 100 here comes back with 50.
        g.maxBuffAmount = 100;
        g.GateText = Ref<TextLabel>(&text);
        g.Gradiant = Ref<SceneObject>(&liquid);
        g.GatePositiveLiqColor = Color(0, 1, 0);
        g.GateNegativeLiqColor = Color(1, 0, 0);
        if (configure) configure(g);
        return g;
    }
    std::string Text(GateController& g) { return g.GateText.Get()->text(); }
    LiquidVolume& Liquid(GateController& g) { return *g.Gradiant.Get()->GetComponent<LiquidVolume>(); }
};

struct LabelCase {
    GateBuffType type;
    float amount;
    const char* text;
};

class GateLabel : public GateTest, public testing::WithParamInterface<LabelCase> {};

TEST_P(GateLabel, ShowsSignAmountLineBreakAndName) {
    auto& g = MakeGate(GetParam().type, GetParam().amount);
    EXPECT_EQ(Text(g), GetParam().text);
}

// Zero counts as positive and gets a plus. Whole amounts show no decimals, 12.5 shows two, and
// 1500 is shortened to 1.5K. XP stays in one piece here, although ParseGateBuffName turns it into
// "X P".
INSTANTIATE_TEST_SUITE_P(Texts, GateLabel,
                         testing::Values(LabelCase{GateBuffType::FireRate, 5, "+5\nFire Rate"},
                                         LabelCase{GateBuffType::XP, 12.5f, "+12.50\nXP"},
                                         LabelCase{GateBuffType::Range, -3, "-3\nRange"},
                                         LabelCase{GateBuffType::Power, 0, "+0\nPower"},
                                         LabelCase{GateBuffType::Speed, 1500, "+1.5K\nSpeed"}));

// A space goes in front of an upper case letter unless it is the first, so two capitals in a row
// are split as well. An empty name stays empty.
TEST_F(GateTest, ParseGateBuffNameSpacesUpperCaseLetters) {
    EXPECT_EQ(GateController::ParseGateBuffName("FireRate"), "Fire Rate");
    EXPECT_EQ(GateController::ParseGateBuffName("Range"), "Range");
    EXPECT_EQ(GateController::ParseGateBuffName("XP"), "X P");
    EXPECT_EQ(GateController::ParseGateBuffName(""), "");
}

// The helper asks for a cap of 100, and the gate brings it down to 50. The sum 48 + 5 = 53 is then
// cut to 50, in the label too.
TEST_F(GateTest, XpGatesAreCappedAtFifty) {
    auto& g = MakeGate(GateBuffType::XP, 48);
    EXPECT_FLOAT_EQ(g.maxBuffAmount, 50);
    g.BuffGateAmount(5);
    EXPECT_FLOAT_EQ(g.GetBuffAmount(), 50);
    EXPECT_EQ(Text(g), "+50\nXP");
}

// Growth adds 10 at level 9, from 5 to 15, but the label keeps the 5 it was written with. The next
// BuffGateAmount rewrites it from the real amount: 15 + 3 = 18, cut to 17.
TEST_F(GateTest, PerLevelGrowthChangesTheAmountButNotTheLabel) {
    prefs().SetInt("Level", 9);
    auto& g = MakeGate<NormalGateController>(GateBuffType::Range, 5, nullptr, [](NormalGateController& gate) {
        gate.shouldIncreaseAmountPerLevel = true;
        gate.maxBuffAmount = 17;
    });
    EXPECT_FLOAT_EQ(g.GetBuffAmount(), 15);
    EXPECT_EQ(Text(g), "+5\nRange");
    g.BuffGateAmount(3);  // 18, cut to the cap
    EXPECT_FLOAT_EQ(g.GetBuffAmount(), 17);
    EXPECT_EQ(Text(g), "+17\nRange");
}

// A numOfIncreasePerLevel of 0 switches growth off, so the amount stays 5 at the same level where
// the gate above reached 15.
TEST_F(GateTest, NoGrowthWithZeroLevelsPerStep) {
    prefs().SetInt("Level", 9);
    auto& g = MakeGate<NormalGateController>(GateBuffType::Range, 5, nullptr, [](NormalGateController& gate) {
        gate.shouldIncreaseAmountPerLevel = true;
        gate.numOfIncreasePerLevel = 0;
    });
    EXPECT_FLOAT_EQ(g.GetBuffAmount(), 5);
}

// 3.7 counts as 3, so -2 + 3 = 1 crosses zero: the liquid turns from red to green and is switched
// off. The second hit adds 3 again, which shows that the dropped 0.7 is not saved up.
TEST_F(GateTest, PaintRaisesANegativeGateThroughZeroAndSwitchesItsLook) {
    Rig rig = BuildRunner();
    auto& g = MakeGate(GateBuffType::FireRate, -2);
    EXPECT_EQ(Liquid(g).liquidColor1, Color(1, 0, 0));
    rig.runner->currentSprayDamageValue = 3.7f;  // whole units count
    g.OnTriggerEnter(PaintOf(rig));
    EXPECT_FLOAT_EQ(g.GetBuffAmount(), 1);
    EXPECT_EQ(Text(g), "+1\nFire Rate");
    EXPECT_EQ(Liquid(g).liquidColor1, Color(0, 1, 0));
    EXPECT_FALSE(Liquid(g).enabled());
    g.OnTriggerEnter(PaintOf(rig));
    EXPECT_FLOAT_EQ(g.GetBuffAmount(), 4);
    EXPECT_EQ(MediumPulses(), 2);
}

// The runner is looked for among the collider's ancestors. Stray has no parent, so the search
// fails, and the gate must keep its amount.
TEST_F(GateTest, PaintFromAColliderWithoutARunnerIsLoggedAndIgnored) {
    auto& g = MakeGate(GateBuffType::Range, 2);
    SceneObject& stray = Make("Stray");
    stray.SetTag("Paint");
    g.OnTriggerEnter(Trigger(stray));
    EXPECT_FLOAT_EQ(g.GetBuffAmount(), 2);
    EXPECT_TRUE(Log::Contains("Paint collider Stray has no runner three levels up"));
}

// The two checks catch the bounce near its peak of 1.1 and again after its end. The scale must
// return to 1, or repeated hits would make the gate grow.
TEST_F(GateTest, PaintBouncesTheGateAndSettlesAtItsScale) {
    Rig rig = BuildRunner();
    auto& g = MakeGate(GateBuffType::Range, 2);
    rig.runner->currentSprayDamageValue = 1;
    g.OnTriggerEnter(PaintOf(rig));
    Seconds(0.3f);
    EXPECT_NEAR(g.transform().localScale().x, 1.1f, 1e-4f);
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(g.transform().localScale().x, 1.0f);
}

TEST_F(GateTest, TakingAGateFlattensAndDestroysItOnce) {
    auto& g = MakeGate(GateBuffType::Range, 2);
    SceneObject* o = &g.sceneObject();
    // The Ref tells when the object is gone. After the last wait neither g nor o may be used, so
    // the final checks go through the Ref and the log.
    Ref<SceneObject> ref(o);
    g.DeactivateGate(true);
    EXPECT_TRUE(g.IsDeactivated());
    EXPECT_FALSE(o->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(MediumPulses(), 1);
    g.DeactivateGate(true);  // once only
    EXPECT_EQ(MediumPulses(), 1);
    Seconds(0.2f);
    EXPECT_LT(o->transform().localScale().y, 1.0f);
    Seconds(0.25f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Log::Contains("Object Gate is destroyed using ObjectScaleToZero()"));
}

TEST_F(GateTest, TakingOneGateOfAPairSwitchesTheOtherOff) {
    SceneObject& pair = Make("Pair");
    pair.AddComponent<DoubleGateManager>();
    auto& a = MakeGate(GateBuffType::Range, 2, &pair);
    auto& b = MakeGate(GateBuffType::FireRate, 2, &pair);
    // Lets the pair's manager start and find both gates, which were added after it.
    Frames(1);
    a.DeactivateGate(true);
    EXPECT_TRUE(b.sceneObject().activeSelf());
    // The untaken gate stays visible and does not count as deactivated; just its collider goes
    // off, so the runner cannot take both.
    EXPECT_FALSE(b.GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(b.IsDeactivated());
}

// The layered gate from the design: layerStepCount 10, paint of damage 4.
class LayerGateTest : public GateTest {
protected:
    void SetUp() override {
        rig = BuildRunner();
        rig.runner->currentSprayDamageValue = 4;
        World::CreationBatch batch(world);
        SceneObject& slider = Make("Slider");
        sliderObject = &slider;
        auto& fill = slider.AddComponent<Image>();
        fill.SetFillAmount(0);
        cover = &Make("Cover");
        // MakeGate opens a batch of its own inside the one above. The slider and cover are made
        // first, because the callback hands them to the gate.
        gate = &MakeGate<LayerGateController>(GateBuffType::Range, 7, nullptr, [&](LayerGateController& g) {
            g.layerStepCount = 10;
            g.isSliderActive = true;
            g.sliderParent = Ref<Transform>(&slider.transform());
            g.slider = Ref<Image>(&fill);
            g.layerModel = Ref<SceneObject>(cover);
        });
    }
    void Hit() { gate->OnTriggerEnter(PaintOf(rig)); }
    float SliderFill() { return gate->slider.Get()->fillAmount(); }

    Rig rig;
    SceneObject* sliderObject = nullptr;
    SceneObject* cover = nullptr;
    LayerGateController* gate = nullptr;
};

TEST_F(LayerGateTest, HidesItsBuffWhileLayered) {
    EXPECT_EQ(Text(*gate), "??\n?????");
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_TRUE(sliderObject->activeSelf());
}

TEST_F(LayerGateTest, WalkThroughOfTenStepsWithDamageFour) {
    // Hit 1: count 6, slider to 0.4.
    Hit();
    // The step count falls by the damage, 10 - 4 = 6, and the liquid rises to the used share, 4 /
    // 10 = 0.4, within 0.32 s. The slider is read 0.3 s later, so the second hit waits 0.62 s for
    // both.
    Seconds(0.32f);
    EXPECT_FLOAT_EQ(gate->currentStepCount(), 6);
    ExpectNear(Liquid(*gate).level, 0.4f);
    Seconds(0.3f);
    ExpectNear(SliderFill(), 0.4f);
    EXPECT_EQ(Text(*gate), "??\n?????");
    // Hit 2: count 2, slider to 0.8.
    Hit();
    Seconds(0.62f);
    EXPECT_FLOAT_EQ(gate->currentStepCount(), 2);
    ExpectNear(SliderFill(), 0.8f);
    EXPECT_EQ(Text(*gate), "??\n?????");
    // Taking the gate while layered is refused.
    gate->DeactivateGate(true);
    EXPECT_FALSE(gate->IsDeactivated());
    EXPECT_TRUE(Log::Contains("gate layer is active so gate could not be collected"));
    // Hit 3: count -2; the text switches when the fill completes; the slider ends full and hides.
    Hit();
    // The last layer is used up by this hit, but the mask stays until the fill ends, so 0.1 s is
    // too early for the text to change.
    Seconds(0.1f);
    EXPECT_EQ(Text(*gate), "??\n?????");
    Seconds(0.22f);
    // The count may go below zero, 2 - 4 = -2, while the slider stops at 1 and does not reach 1.2.
    EXPECT_FLOAT_EQ(gate->currentStepCount(), -2);
    EXPECT_EQ(Text(*gate), "+7\nRange");
    EXPECT_FALSE(cover->activeSelf());
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(SliderFill(), 1.0f);
    EXPECT_FALSE(sliderObject->activeSelf());
    // Hit 4: a cleared layered gate gains exactly 1.
    Hit();
    EXPECT_FLOAT_EQ(gate->GetBuffAmount(), 8);
    EXPECT_EQ(Text(*gate), "+8\nRange");
    gate->DeactivateGate(true);
    EXPECT_TRUE(gate->IsDeactivated());
}

// The amount is changed after setup, so the hit itself must look at its sign. A negative gate
// loses 0.04 of liquid per unit of damage, 0.5 - 0.16 = 0.34, where the positive gate above gained
// 0.1 per unit.
TEST_F(LayerGateTest, ANegativeLayeredGateDrainsItsLiquid) {
    gate->BuffAmount = -5;
    Liquid(*gate).level = 0.5f;
    Hit();
    Seconds(0.32f);
    ExpectNear(Liquid(*gate).level, 0.5f - 4 * 0.04f);
}

}  // namespace
