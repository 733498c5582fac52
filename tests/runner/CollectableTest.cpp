// Paint collectables: colour collectables' portions, containers, slide and delivery; corn cobs' balls and money.
#include "framework/GameController.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/Template.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/motion/SplineFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "framework/LiquidVolume.h"
#include "platform/render/MeshRenderer.h"
#include "runner/ColorCollectableController.h"
#include "runner/ColorCollectableParentController.h"
#include "runner/CornBallController.h"
#include "runner/CornCollectableController.h"
#include "runner/CornCollectableParentController.h"
#include "runner/PlayerController.h"
#include "runner/RunnerFixture.h"
#include "runner/TripleGateController.h"

using namespace runner_test;

namespace {

// Drives paint collectables and corn cobs through simulated time and checks what a hit does to
// their paint, balls and money. Both fixtures build a small scene with a runner, write the spray
// damage to that runner, and pass its paint collider straight to the target's OnTriggerEnter, so a
// hit needs no real collision. The tests then advance the world and read public state, since
// portions, pops and payments come some time after the hit. Where a CreationBatch is used it ends
// before the first frame, and level and income are stored before the frame that needs them.
struct PortionCase {
    float paint;
    int portions;
};

class Portions : public testing::TestWithParam<PortionCase> {};

TEST_P(Portions, FromPendingPaint) { EXPECT_EQ(ColorCollectableController::PortionCount(GetParam().paint), GetParam().portions); }

// The rows fit paint divided by 1.5 and rounded down, except that paint of 1 already gives one
// portion: 4 gives 2, 4.5 gives 3 and 9 gives 6. Below 1 there is no portion, so 0.5 gives 0.
INSTANTIATE_TEST_SUITE_P(Table, Portions,
                         testing::Values(PortionCase{0.5f, 0}, PortionCase{1, 1}, PortionCase{1.9f, 1}, PortionCase{2, 1},
                                         PortionCase{3, 2}, PortionCase{4, 2}, PortionCase{4.5f, 3}, PortionCase{5, 3},
                                         PortionCase{9, 6}));

// One collectable at x 2.5, z 60 with four empty containers and three colours, one fewer than the
// containers so that the reuse of colours shows.
class ColorCollectableTest : public RunnerTest {
protected:
    void SetUp() override {
        rig = BuildRunner();
        World::CreationBatch batch(world);
        SceneObject& o = Make("Collectable");
        o.transform().SetPosition(Vec3(2.5f, 0, 60));
        Trigger(o, Vec3(2, 2, 2));
        for (int i = 0; i < 4; ++i) {
            SceneObject& c = Make("Container " + std::to_string(i), &o);
            c.AddComponent<LiquidVolume>().level = 0;
        }
        Make("Label", &o);  // the last child is not a container
        item = &o.AddComponent<ColorCollectableController>();
        // Containers are picked by their LiquidVolume, so the Label child is left out. The list
        // keeps the child order, which the index checks in the tests rely on.
        for (Transform* c : o.transform().children())
            if (c->sceneObject().GetComponent<LiquidVolume>()) item->containers.emplace_back(&c->sceneObject());
        item->colors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    }
    // The trigger call carries just the collider, and the damage is read from the runner, so it
    // has to be written first.
    void Hit(float damage) {
        rig.runner->currentSprayDamageValue = damage;
        item->OnTriggerEnter(PaintOf(rig));
    }
    float Level(size_t i) { return item->containers[i].Get()->GetComponent<LiquidVolume>()->level; }
    Rig rig;
    ColorCollectableController* item = nullptr;
};

// Three colours over four containers wrap round: container 3 takes colour 3 % 3 = 0, red again.
TEST_F(ColorCollectableTest, ContainersTakeTheColoursInTurn) {
    Frames(1);
    auto colour = [&](size_t i) { return item->containers[i].Get()->GetComponent<LiquidVolume>()->liquidColor1; };
    EXPECT_EQ(colour(0), Color(1, 0, 0));
    EXPECT_EQ(colour(2), Color(0, 0, 1));
    EXPECT_EQ(colour(3), Color(1, 0, 0));
}

// A spray damage and the portions expected from successive hits on the same collectable, so that
// paint left over from one hit counts towards the next.
struct HitCase {
    float damage;
    std::vector<int> portionsPerHit;
};

class ColorHits : public ColorCollectableTest, public testing::WithParamInterface<HitCase> {};

// Pending paint grows by the damage and shrinks by one for each portion. With damage 3, a sum of 3
// gives 2 portions and leaves 1, then 4 gives 2 and leaves 2, then 5 gives 3. With 0.5 the first
// hit is too small and the second brings the sum to 1, hence 0, 1, 0, 1.
TEST_P(ColorHits, PortionsPerHit) {
    Frames(1);
    int before = 0;
    for (int expected : GetParam().portionsPerHit) {
        Hit(GetParam().damage);
        Seconds(0.13f);  // each portion is counted 0.12 s after it starts
        EXPECT_EQ(item->value - before, expected);
        // Stored before the pause, so a portion counted late would be charged to the following hit
        // and fail its check.
        before = item->value;
        Seconds(0.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, ColorHits,
                         testing::Values(HitCase{3, {2, 2, 3}}, HitCase{1, {1, 1, 1}}, HitCase{0.5f, {0, 1, 0, 1}}));

// damageValue still holds the full 3 right after the hit; it drops when the portions are counted,
// 3 - 2 = 1.
TEST_F(ColorCollectableTest, PendingPaintAfterAHitOfThree) {
    Frames(1);
    Hit(3);
    EXPECT_FLOAT_EQ(item->damageValue, 3);
    Seconds(0.13f);
    EXPECT_FLOAT_EQ(item->damageValue, 1);
    EXPECT_TRUE(Log::Contains("Count 2 Damage 3"));
}

// The next container index is known at once, 6 % 4 = 2, before time has passed. Containers 0 and 1
// get two portions, 2 and 3 get one, yet the level ends at 0.65 in each. The slide has not begun
// 0.3 s after the hit and has begun by 0.65 s.
TEST_F(ColorCollectableTest, SixPortionsFillFourContainersInTurnAndSendItToTheBand) {
    Frames(1);
    Hit(9);  // 6 portions: containers 0, 1, 2, 3, 0, 1
    EXPECT_EQ(item->currentContainerIndex, 2);
    Seconds(0.3f);
    EXPECT_FALSE(item->movementStarted);
    Seconds(0.35f);
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Level(i), 0.65f);
    EXPECT_TRUE(item->movementStarted);
    // A quarter turn per portion.
    Seconds(0.6f);
    EXPECT_EQ(item->value, 6);
    // From x 2.5 to the band at -7.3 in 1 / (4.5 - 2.5) s.
    Seconds(0.1f);
    EXPECT_TRUE(item->moveToBand);
    EXPECT_FLOAT_EQ(item->transform().position().x, -7.3f);
    float z = item->transform().position().z;
    Frames(6);
    ExpectNear(item->transform().position().z - z, 32 * 6 * kDt, 0.05f);  // riding the band along its forward
}

TEST_F(ColorCollectableTest, TheRunnerCatchingUpSendsItToTheBand) {
    StartRun();
    Frames(1);
    // 59.5 of 200 units is half a unit short of the collectable's z of 60. No hit is made, so the
    // band is reached without the fill that sets movementStarted.
    rig.follower->SetPercent(59.5f / 200);
    Frames(2);
    EXPECT_TRUE(item->inBand);
    EXPECT_FALSE(item->movementStarted);
}

TEST_F(ColorCollectableTest, DeliveryToTheMachineHandsOverThePortions) {
    // On the heap so that the test can end the batch by hand before the first frame while the
    // references made during it stay in scope. A nested block would end it too, but take machine
    // and entrance with it.
    World::CreationBatch* batch = new World::CreationBatch(world);
    SceneObject& gates = Make("TripleGates");
    gates.transform().SetPosition(Vec3(-7.3f, 0, 150));
    SceneObject& machineObject = Make("Machine", &gates);
    auto& machine = machineObject.AddComponent<TripleGateController>();
    SceneObject& tank = Make("Tank", &machineObject);
    machine.machineLiquid = Ref<LiquidVolume>(&tank.AddComponent<LiquidVolume>());
    tank.GetComponent<LiquidVolume>()->level = 0;
    // The item is handed just this collider, yet its value must reach the machine; the test links
    // the two by nothing but their common parent.
    SceneObject& entrance = Make("Entrance", &gates);
    entrance.SetTag("TripleGate");
    Trigger(entrance);
    delete batch;
    Frames(1);
    Hit(3);
    Seconds(0.4f);
    // The machine receives the counted portions, 2 for a damage of 3, not the paint. If they were
    // not counted yet, the handover check below would prove nothing, so the test stops here.
    ASSERT_EQ(item->value, 2);
    item->OnTriggerEnter(*entrance.GetComponent<BoxCollider>());
    EXPECT_TRUE(item->inGatePlace);
    EXPECT_FLOAT_EQ(machine.currentGateValue, 2);
    Seconds(0.3f);
    EXPECT_FALSE(item->sceneObject().activeSelf());
}

TEST_F(RunnerTest, AColourCollectableWithoutARunnerSaysSo) {
    SceneObject& o = Make("Lonely");
    o.AddComponent<ColorCollectableController>();
    Frames(1);
    EXPECT_TRUE(Log::Contains("Colour collectable Lonely finds no runner named \"Player\""));
}

// Equal levels must pick alike; level 8 is not compared, since another level may land on the same
// variant. The bound of 3 rules out the last of four variants. The count check is needed beside
// it, because shown stays -1, also below 3, when no variant is active.
TEST_F(RunnerTest, AGroupShowsTheSameVariantForTheSameLevelAndNeverTheLast) {
    std::vector<int> picks;
    for (int level : {3, 3, 8}) {
        prefs().SetInt("Level", level);
        World::CreationBatch* batch = new World::CreationBatch(world);
        SceneObject& group = Make("Group");
        for (int i = 0; i < 4; ++i) Make("Variant " + std::to_string(i), &group);
        group.AddComponent<ColorCollectableParentController>();
        delete batch;
        Frames(1);
        int shown = -1, count = 0;
        for (size_t i = 0; i < 4; ++i)
            if (group.transform().GetChild(i)->sceneObject().activeSelf()) {
                shown = static_cast<int>(i);
                ++count;
            }
        EXPECT_EQ(count, 1);
        EXPECT_LT(shown, 3);
        picks.push_back(shown);
    }
    EXPECT_EQ(picks[0], picks[1]);
}

// ---- corn ----------------------------------------------------------------------------------------------------

class CornTest : public RunnerTest {
protected:
    // The holders are the cob's first children, each with an inactive ball, and the stalk follows
    // them; Ball(i) relies on that order. Holders sit 0.2 apart from y -2, so number 18 is at 0.2
    // * 18 - 2 = 1.6, within the trigger's height of 4.
    void Build(int balls, int colours) {
        rig = BuildRunner();
        World::CreationBatch batch(world);
        SceneObject& group = Make("Corns");
        cobObject = &Make("Cob", &group);
        cobObject->transform().SetPosition(Vec3(1, 1, 60));
        Trigger(*cobObject, Vec3(1, 4, 1));
        for (int i = 0; i < balls; ++i) {
            SceneObject& holder = Make("Holder " + std::to_string(i), cobObject);
            holder.transform().SetLocalPosition(Vec3(0, 0.2f * static_cast<float>(i) - 2, 0));
            holder.AddComponent<MeshRenderer>();
            SceneObject& ball = Make("Ball", &holder);
            ball.AddComponent<LiquidVolume>();
            ball.AddComponent<SphereCollider>().SetRadius(0.1f);
            ball.AddComponent<Rigidbody>().SetIsKinematic(true);
            ball.SetActive(false);
        }
        Make("Stalk", cobObject);
        cob = &cobObject->AddComponent<CornCollectableController>();
        // The red part differs by 1/20 from one colour to the next, so a ball given the
        // neighbouring group's colour fails the comparison.
        for (int i = 0; i < colours; ++i) cob->colors.push_back(Color(static_cast<float>(i) / 20, 0.5f, 0.5f));
    }
    // The index counts holders still on the cob. Once filled ones have popped off, Ball(0) is a
    // different ball, so a test that follows one ball must fetch it before time moves on.
    SceneObject& Ball(int i) { return cobObject->transform().GetChild(static_cast<size_t>(i))->GetChild(0)->sceneObject(); }
    void Hit(float damage, int cans) {
        rig.runner->currentSprayDamageValue = damage;
        rig.runner->shootCount = cans;
        cob->OnTriggerEnter(PaintOf(rig));
    }
    Rig rig;
    SceneObject* cobObject = nullptr;
    CornCollectableController* cob = nullptr;
};

// The group size is 19 / 9 = 2 in whole numbers, so ball i takes colour i / 2, and ball 18 is
// alone in group 9. Until a hit the balls are empty and their liquid is switched off.
TEST_F(CornTest, NineteenBallsMakeTenColourGroupsOfTwo) {
    Build(19, 10);
    Frames(1);
    EXPECT_FLOAT_EQ(cob->currentHealth, 19);
    for (int i = 0; i < 19; ++i) {
        auto* l = Ball(i).GetComponent<LiquidVolume>();
        EXPECT_EQ(l->liquidColor1, cob->colors[static_cast<size_t>(i / 2)]) << i;
        EXPECT_FLOAT_EQ(l->level, 0);
        EXPECT_FALSE(l->enabled());
        EXPECT_NE(Ball(i).GetComponent<CornBallController>(), nullptr);
    }
    EXPECT_FALSE(Log::Contains("colours and needs"));
    // The last ball's group shows how many colours a cob uses. 26 balls still go in twos, 25 / 2 =
    // 12, while 27 go in threes, 26 / 3 = 8. Below 9 balls m / 9 is 0, so the expected group is 0
    // and nothing is divided by it.
    for (int m : {5, 9, 19, 26, 27})
        EXPECT_EQ(CornCollectableController::ColorGroupOf(m - 1, m), m < 9 ? 0 : (m - 1) / (m / 9)) << m;
}

// Ball 18 is in group 9, and 9 % 4 = 1 gives it the second colour. The message asks for 5, one
// more than the 4 given, not for the ten groups that nineteen balls make.
TEST_F(CornTest, ACobWithTooFewColoursReusesThemAndSaysSo) {
    Build(19, 4);
    Frames(1);
    EXPECT_TRUE(Log::Contains("Paint collectable Cob has 4 colours and needs at least 5; reusing them from the first"));
    EXPECT_EQ(Ball(18).GetComponent<LiquidVolume>()->liquidColor1, cob->colors[9 % 4]);
}

// The damage of 2.9 counts as 2, and three cans make 2 * 3 = 6 balls. Health falls by the damage
// alone, 19 - 2 = 17. Each of the two hits pays 6 plus the income of 3, so 9 and then 18 in total.
TEST_F(CornTest, AHitOfDamageTwoWithThreeCansFillsSixBallsAndPaysSixPlusIncome) {
    Build(19, 10);
    prefs().SetInt("Income", 3);
    Frames(1);
    float wallet = Wallet();
    Hit(2.9f, 3);  // damage counts in whole units
    EXPECT_FLOAT_EQ(cob->currentHealth, 17);
    EXPECT_EQ(cob->healthText.Get(), nullptr);
    // Checked before time moves on, since the filled holders leave the cob later and the indexes
    // then shift.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Ball(i).activeSelf()) << i;
    EXPECT_FALSE(Ball(6).activeSelf());
    EXPECT_EQ(MediumPulses(), 1);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Wallet(), wallet + 9);
    // Filled balls pop off the cob and the next hit fills the next ones.
    EXPECT_EQ(cob->ballHolderCount(), 13);
    Hit(2, 3);
    Seconds(0.45f);
    EXPECT_EQ(cob->ballHolderCount(), 7);
    EXPECT_FLOAT_EQ(Wallet(), wallet + 18);
}

TEST_F(CornTest, PoppedBallsRideTheBandIntoTheMachineOneUnitEach) {
    Build(3, 1);
    World::CreationBatch* batch = new World::CreationBatch(world);
    SceneObject& gates = Make("TripleGates");
    gates.transform().SetPosition(Vec3(-7.3f, 0.6f, 90));
    SceneObject& machineObject = Make("Machine", &gates);
    auto& machine = machineObject.AddComponent<TripleGateController>();
    SceneObject& entrance = Make("Entrance", &gates);
    entrance.SetTag("TripleGate");
    // Here the ball has to travel into the trigger by itself, so the entrance gets an explicit 4
    // by 4 opening.
    Trigger(entrance, Vec3(4, 4, 1));
    delete batch;
    Frames(1);
    Transform* holder = Ball(0).transform().parent();
    Ref<SceneObject> holderRef(&holder->sceneObject());
    Hit(1, 1);
    Seconds(0.45f);
    EXPECT_EQ(holder->parent(), nullptr);  // off the cob
    SceneObject& ball = holder->GetChild(0)->sceneObject();
    // A Ref turns false once its object is gone, so the end of the ball and its holder can be
    // checked through state and holderRef. The plain pointer and reference must not be used after
    // that.
    Ref<CornBallController> state(ball.GetComponent<CornBallController>());
    Seconds(0.6f);
    EXPECT_TRUE(state->canRotate);
    Seconds(0.5f);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isBallInBand);
    EXPECT_FLOAT_EQ(ball.transform().position().x, -7.3f);
    // About 30 units along the band at 38 a second into the entrance; then it sinks in and its holder goes.
    for (int i = 0; i < 120 && machine.currentGateValue == 0; ++i) Frames(1);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isInGate);
    EXPECT_FLOAT_EQ(machine.currentGateValue, 1);
    Seconds(0.3f);
    EXPECT_FALSE(holderRef);
    EXPECT_FALSE(state);
}

// Health stops at 0 where 2 - 5 would give -3, but the first hit still pays its full 5. The second
// meets an empty cob and adds nothing.
TEST_F(CornTest, AnEmptyCobTakesPaintButPaysNothing) {
    Build(2, 1);
    Frames(1);
    float wallet = Wallet();
    Hit(5, 1);
    EXPECT_FLOAT_EQ(cob->currentHealth, 0);
    Seconds(0.6f);
    float afterFirst = Wallet();
    EXPECT_FLOAT_EQ(afterFirst, wallet + 5);  // the hit pays by its size, not by the balls left
    Hit(5, 1);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Wallet(), afterFirst);
}

// Levels 9 and 10 lie on either side of the switch, so an off-by-one in the limit fails one of the
// two rounds.
TEST_F(RunnerTest, TheCobVariantFollowsTheLevel) {
    for (int level : {9, 10}) {
        prefs().SetInt("Level", level);
        World::CreationBatch* batch = new World::CreationBatch(world);
        SceneObject& group = Make("Corns");
        SceneObject& a = Make("A", &group);
        SceneObject& b = Make("B", &group);
        auto& parent = group.AddComponent<CornCollectableParentController>();
        parent.corns = {Ref<SceneObject>(&a), Ref<SceneObject>(&b)};
        delete batch;
        Frames(1);
        EXPECT_EQ(a.activeSelf(), level <= 9);
        EXPECT_EQ(b.activeSelf(), level >= 10);
    }
}

}  // namespace

namespace {

// The cob as shipped (content/templates/CornCob.json): nineteen balls in ten colours, a hit fills and pays.
TEST_F(CornTest, TheShippedCobFillsAndPays) {
    // Build is not called, so the fixture's own cob stays null and the local cob hides it. Hit
    // would go through the null pointer, which is why damage, cans and the trigger call are
    // written out below.
    rig = BuildRunner();
    AssetDatabase db(PR_CONTENT_DIR);
    const Template* tmpl = db.Load<Template>("CornCob");
    ASSERT_NE(tmpl, nullptr);
    SceneObject& group = Make("Corns");
    SceneObject* cob = Instantiate(world, *tmpl, Vec3(0.5f, 1.5f, 60), Quat(1, 0, 0, 0), &group.transform());
    ASSERT_NE(cob, nullptr);
    Frames(1);
    auto* corn = cob->GetComponent<CornCollectableController>();
    EXPECT_FLOAT_EQ(corn->currentHealth, 19);
    EXPECT_FALSE(Log::Contains("colours and needs"));
    float wallet = Wallet();
    rig.runner->currentSprayDamageValue = 2;
    rig.runner->shootCount = 2;
    corn->OnTriggerEnter(PaintOf(rig));
    Seconds(0.6f);
    // Damage 2 with two cans fills 2 * 2 = 4 balls and pays 4, as no income is set; 19 - 4 = 15
    // holders stay.
    EXPECT_FLOAT_EQ(Wallet(), wallet + 4);
    EXPECT_EQ(corn->ballHolderCount(), 15);
}

}  // namespace
