// Spray cans: filling and the conveyor pass of fill-scene cans; the run's can queue with its announced values,
// loading, returning, and saving and restoring.
#include "spray_cans/SprayCanController.h"
#include "spray_cans/SprayCanManager.h"
#include "spray_cans/SpreyEffect.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "framework/LiquidVolume.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "clicker/ClickerSprayCanManager.h"
#include "runner/PlayerController.h"
#include "runner/RunnerFixture.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"

using namespace runner_test;

namespace {

// ---- fill-scene cans -----------------------------------------------------------------------------------------

class ConveyorTest : public RunnerTest {
protected:
    // Adds a can to the belt at local x, creating the belt on the first call. Position matters: x
    // 0 is the filling spot, and a can placed there is current at once.
    SprayCanController& Can(float x) {
        World::CreationBatch batch(world);
        if (!conveyor) {
            SceneObject& c = Make("Conveyor");
            conveyor = &c.AddComponent<ClickerSprayCanManager>();
            conveyor->SetEnabled(false);  // its own beat stays out of the way: the test gives the beats
            row = &Make("Cans", &c);
        }
        SceneObject& o = Make("FillCan", row);
        o.transform().SetLocalPosition(Vec3(x, 0, 0));
        auto& can = o.AddComponent<SprayCanController>();
        SceneObject& liquid = Make("Liquid", &o);
        auto& l = liquid.AddComponent<LiquidVolume>();
        // The level an empty can starts from. Fills add to it, and the can returns to it when it
        // is reset.
        l.level = 0.1f;
        can.sprayCanLiquid = Ref<LiquidVolume>(&l);
        SceneObject& cap = Make("Cap", &o);
        // The cap and the sparkle start hidden, so a test that finds them active knows that the
        // can has switched them on.
        cap.SetActive(false);
        can.sprayCanCover = Ref<SceneObject>(&cap);
        SceneObject& sparkle = Make("Sparkle", &o);
        sparkle.AddComponent<ParticleSystem>().playOnAwake = false;
        sparkle.SetActive(false);
        can.sprayCanCoverParticle = Ref<SceneObject>(&sparkle);
        SceneObject& text = Make("Damage", &o);
        text.AddComponent<TextLabel>();
        can.damageText = Ref<SceneObject>(&text);
        // Three colours are used in turn by damage: the index is (damage - 1) % 3.
        can.colors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
        return can;
    }
    std::string Text(SprayCanController& c) { return c.damageText.Get()->GetComponent<TextLabel>()->text(); }
    // One step of the belt: every can moves 4 units towards negative x, and the 0.32 seconds cover
    // the whole move, so the can has arrived when this returns.
    void Beat() {
        ClickerSprayCanManager::OnSprayCansMovement.Raise();
        Seconds(0.32f);
    }
    ClickerSprayCanManager* conveyor = nullptr;
    SceneObject* row = nullptr;
};

TEST_F(ConveyorTest, ADropOfTheTopRingAddsSevenDamageAndTheLiquidStopsAtPointEight) {
    SprayCanController& can = Can(0);
    EXPECT_EQ(conveyor->currentFillingSprayCan.Get(), &can.sceneObject());
    EXPECT_EQ(Text(can), "1");
    EXPECT_FLOAT_EQ(can.startLiqLevel, 0.1f);
    // Seven parts of 0.05 raise the level from 0.1 to 0.45 and the damage from 1 to 8. The damage
    // is set at once from the second argument, the level rises over the wait.
    can.FillTheSprayCan(7 * 0.05f, 7);
    Seconds(0.22f);
    ExpectNear(can.liquidLevel(), 0.45f);
    EXPECT_EQ(can.damageValue, 8);
    EXPECT_EQ(Text(can), "8");
    // Damage 8 gives (8 - 1) % 3 = 1, the second colour.
    EXPECT_EQ(can.sprayCanLiquid.Get()->liquidColor1, can.colors[(8 - 1) % 3]);
    EXPECT_FALSE(can.sprayCanFilled);
    can.FillTheSprayCan(0.35f, 7);  // 0.45 + 0.35: about 0.8, short of it or not by a rounding step
    Seconds(0.22f);
    EXPECT_FLOAT_EQ(can.liquidLevel(), 0.8f);
    // Whatever rounding left after the second fill, this third one must end at exactly 0.8 and
    // mark the can as full. The damage has no such limit: 1 + 3 x 7 = 22.
    can.FillTheSprayCan(0.35f, 7);
    Seconds(0.22f);
    EXPECT_EQ(can.liquidLevel(), 0.8f);  // stopped there exactly
    EXPECT_TRUE(can.sprayCanFilled);
    EXPECT_EQ(can.damageValue, 22);  // the damage keeps rising
}

TEST_F(ConveyorTest, APassAlongTheConveyorFillsCapsAnnouncesAndResets) {
    SprayCanController& can = Can(4);
    EXPECT_EQ(conveyor->currentFillingSprayCan.Get(), nullptr);
    std::vector<int> announced;
    // Keeps every announced value in order, so both a repeated and a missing announcement would
    // show.
    struct L {
        std::vector<int>* a;
        void On(int d) { a->push_back(d); }
    } l{&announced};
    SprayCanController::OnDamageValueChanged.Subscribe(&l, &L::On);
    Beat();  // to 0: the filling spot
    EXPECT_EQ(conveyor->currentFillingSprayCan.Get(), &can.sceneObject());
    // Takes the damage from 1 to 4, the value to be announced. The fill must be over before the
    // next step moves the can away.
    can.FillTheSprayCan(0.1f, 3);
    Seconds(0.25f);
    // Raised directly instead of through Beat(), because the next check has to look while the can
    // is still moving.
    ClickerSprayCanManager::OnSprayCansMovement.Raise();
    EXPECT_EQ(conveyor->currentFillingSprayCan.Get(), nullptr);  // between the step's start and its end
    Seconds(0.32f);  // to -4: capped and announced once
    EXPECT_EQ(announced, (std::vector<int>{4}));
    EXPECT_TRUE(can.covered);
    EXPECT_TRUE(can.sprayCanCover.Get()->activeSelf());
    Seconds(0.25f);
    EXPECT_TRUE(can.sprayCanCoverParticle.Get()->activeSelf());
    EXPECT_TRUE(math::Approximately(can.sprayCanCover.Get()->transform().localPosition(), Vec3(0, 0.35f, 0)));
    // The steps to -8 and -12 must stay silent, since the can has already been announced on this
    // pass.
    Beat();  // -8
    Beat();  // -12
    EXPECT_EQ(announced.size(), 1u);
    Beat();  // -16: emptied and put back at 16
    // The belt is a loop: at -16 the can goes round to 16, with its damage, level, cap and sparkle
    // all back at their starting state.
    EXPECT_EQ(can.transform().localPosition(), Vec3(16, 0, 0));
    EXPECT_EQ(can.damageValue, 1);
    EXPECT_EQ(Text(can), "1");
    EXPECT_FLOAT_EQ(can.liquidLevel(), 0.1f);
    EXPECT_FALSE(can.covered);
    EXPECT_FALSE(can.sprayCanCover.Get()->activeSelf());
    EXPECT_FALSE(can.sprayCanCoverParticle.Get()->activeSelf());
    // The five steps go 12, 8, 4, 0 and -4. Nothing was filled on the way, so the second
    // announcement is the starting damage of 1.
    for (int i = 0; i < 5; ++i) Beat();  // 16 -> -4 again: a new pass announces again
    EXPECT_EQ(announced, (std::vector<int>{4, 1}));
    // The listener is a local and the event is static, so it has to be removed before the test
    // returns.
    SprayCanController::OnDamageValueChanged.UnsubscribeAll(&l);
}

TEST_F(ConveyorTest, ColoursWrapPastTheList) {
    SprayCanController& can = Can(8);
    // Pairs of damage and expected colour index. Damage 3 is the last colour of the list, 4 wraps
    // to the first, and 8 is in the third round.
    const std::vector<std::pair<int, size_t>> table = {{1, 0}, {3, 2}, {4, 0}, {8, 1}};
    for (auto [damage, index] : table) {
        can.damageValue = damage;
        can.ColorChange();
        EXPECT_EQ(can.sprayCanLiquid.Get()->liquidColor1, can.colors[index]) << damage;
    }
    can.damageValue = 2;
    // Sets the level from the damage alone: 0.4 for damage 1 and 0.05 for each further point, so
    // damage 2 gives 0.45.
    can.SetLiqValue();
    ExpectNear(can.liquidLevel(), 0.45f);
}

// ---- the run's queue -----------------------------------------------------------------------------------------

class QueueTest : public RunnerTest {
protected:
    // Finds a can by its present place in the queue. The index shifts as cans leave the line, so
    // the same number can mean another can later in a test.
    SprayCanController& CanAt(size_t i) { return *rig.queue->transform().GetChild(i)->sceneObject().GetComponent<SprayCanController>(); }
    Rig rig;
};

TEST_F(QueueTest, ThirteenEntriesAtMostThenEntriesSixToTenMakeRoom) {
    rig = BuildRunner();
    Frames(1);
    for (int i = 1; i <= 12; ++i) rig.manager->OnDamageTextUpgraded(i);
    EXPECT_EQ(rig.manager->damageList.size(), 12u);
    rig.manager->OnDamageTextUpgraded(13);
    EXPECT_EQ(rig.manager->damageList.size(), 13u);
    // The 14th value no longer fits beside 13. Entries 6 to 10, the values 7 to 11, are dropped,
    // which leaves the six oldest and the three newest: 14 - 5 = 9.
    rig.manager->OnDamageTextUpgraded(14);
    EXPECT_EQ(rig.manager->damageList, (std::vector<int>{1, 2, 3, 4, 5, 6, 12, 13, 14}));
    EXPECT_TRUE(Log::Contains("textUpgraded"));
}

TEST_F(QueueTest, AnnouncedValuesGoToTheQueuedCansBeforeTheRun) {
    rig = BuildRunner();
    prefs().SetInt("Tutorial", 2);  // the gameplay panel is current in the merge-area view
    Frames(1);
    shell.panels->ShowPanel(shell.gamePlay, false, true);
    SprayCanController::OnDamageValueChanged.Raise(5);
    SprayCanController::OnDamageValueChanged.Raise(7);
    // Cans 0 and 1 take the two values; cans 2 and 3 the value at index 0 (the only index below count - 1).
    std::vector<int> values;
    for (size_t i = 0; i < 4; ++i) values.push_back(CanAt(i).damageValue);
    EXPECT_EQ(values, (std::vector<int>{5, 7, 5, 7}));  // the last can also shows the newest value
    // The same rule as for a single can: damage 7 gives 0.4 + 6 x 0.05 = 0.7.
    EXPECT_FLOAT_EQ(CanAt(3).liquidLevel(), 0.4f + 0.05f * 6);
    // Once the run has started the queue keeps its values; only the last can shows the newest.
    StartRun();
    SprayCanController::OnDamageValueChanged.Raise(9);
    // The first can would have taken a new value before the run; now it keeps its 5.
    EXPECT_EQ(CanAt(0).damageValue, 5);
}

TEST_F(QueueTest, LoadingPutsTheCansSideBySideOnTheMount) {
    rig = BuildRunner({.sprayCount = 3, .cans = 5});
    Frames(1);
    // Three of the five cans leave the queue for the mount. They change parent at once, and the
    // move to their places takes the time waited below.
    rig.manager->OnSprayCanCanPlaced(3);
    EXPECT_EQ(rig.mount->transform().childCount(), 3u);
    Seconds(0.21f);
    // Places are 0.7 apart and centred on the mount, so the middle one of three is at 0.
    const float xs[3] = {-0.7f, 0, 0.7f};
    for (size_t i = 0; i < 3; ++i) {
        Vec3 p = rig.mount->transform().GetChild(i)->localPosition();
        ExpectNear(p.x, xs[i]);
        ExpectNear(p.y, 0);
    }
    // The cans left in line move up and the next two stand raised.
    Seconds(0.1f);
    // The two cans that stay are now children 0 and 1. They close up to places 1 and 2, and the
    // front one stands higher, at 1.9 against 1.7.
    ExpectNear(CanAt(0).transform().localPosition().x, 1);
    ExpectNear(CanAt(1).transform().localPosition().x, 2);
    ExpectNear(CanAt(0).transform().localPosition().y, 1.9f);
    ExpectNear(CanAt(1).transform().localPosition().y, 1.7f);
}

TEST_F(QueueTest, OneCanGoesToTheMiddle) {
    rig = BuildRunner();
    Frames(1);
    rig.manager->OnSprayCanCanPlaced(1);
    Seconds(0.21f);
    // With one can the centred row shrinks to its middle, x 0, and not to the left place at -0.7.
    ExpectNear(rig.mount->transform().GetChild(0)->localPosition().x, 0);
}

TEST_F(QueueTest, TheBandUnderTheQueueScrolls) {
    rig = BuildRunner();
    Material stripes;  // only its texture offset matters here
    SceneObject& band = Make("Band");
    auto& r = band.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(&stripes);
    rig.manager->bandRenderer = Ref<RenderComponent>(&r);
    Frames(1);
    rig.manager->BandMove();
    Seconds(0.55f);
    // One call scrolls the texture by -0.2 along x. The offset is read from the renderer's own
    // slot and not from the stripes material.
    ExpectNear(r.material(0)->GetTextureOffset("_BaseMap").x, -0.2f);
}

TEST_F(QueueTest, AReturningCanTakesTheNewestValueOnceThereAreTwo) {
    rig = BuildRunner();
    Frames(1);
    rig.manager->SetEnabled(false);
    // Takes a can out of the queue, returns it through ResetSprayCan() and gives back the damage
    // it ends up with. The can must be detached first, or it would count as still being in line.
    auto bringBack = [&](size_t i) {
        SceneObject& can = *rig.cans[i];
        can.transform().SetParent(nullptr, true);
        rig.manager->ResetSprayCan(can);
        return can.GetComponent<SprayCanController>()->damageValue;
    };
    // A list with one entry is not enough, so the can returns with 1. With two entries it takes
    // the last one, 8.
    rig.manager->damageList = {6};
    EXPECT_EQ(bringBack(0), 1);
    rig.manager->damageList = {6, 8};
    EXPECT_EQ(bringBack(1), 8);
    // One unit behind the can before it, at height 1.6, upright and unsqueezed.
    SceneObject& back = *rig.cans[1];
    // The returned can is the last child, so the one before it is at childCount - 2.
    float before = rig.queue->transform().GetChild(rig.queue->transform().childCount() - 2)->localPosition().x;
    // The place before is cut to a whole number before 1 is added: a can caught at 4.6 would put
    // the next at 5, not 5.6, so the line stays on whole places.
    EXPECT_FLOAT_EQ(back.transform().localPosition().x, static_cast<float>(static_cast<int>(before)) + 1);
    EXPECT_FLOAT_EQ(back.transform().localPosition().y, 1.6f);
    EXPECT_EQ(back.transform().localScale(), Vec3(1));
    EXPECT_TRUE(back.activeSelf());
}

TEST_F(QueueTest, ACanBackToAnEmptyQueueTakesTheFirstPlace) {
    rig = BuildRunner({.cans = 1});
    Frames(1);
    rig.manager->SetEnabled(false);
    SceneObject& can = *rig.cans[0];
    // Moves the only can out to the mount, which leaves the queue without a neighbour to measure
    // from. The can then goes to x 1, the first place.
    can.transform().SetParent(&rig.mount->transform(), true);
    can.transform().SetParent(nullptr, true);
    rig.manager->ResetSprayCan(can);
    EXPECT_EQ(can.transform().localPosition(), Vec3(1, 1.6f, 0));
}

TEST_F(QueueTest, SavedValuesComeBackWithTheNextLevel) {
    rig = BuildRunner();
    Frames(1);
    const int values[4] = {3, 0, 9, 4};
    for (size_t i = 0; i < 4; ++i) CanAt(i).damageValue = values[i];
    // Stores each can's damage under its name, so the can at index 2 is found again under "Can 2".
    rig.manager->SprayCanData();
    EXPECT_EQ(prefs().GetInt("Can 2", 0), 9);
    // A new level: a new runner with the same cans.
    for (SceneObject* o : world.RootObjects())
        if (o->name() == "Carrier") world.DestroyImmediate(*o);
    // Emptied so that the "setdata" checked below can only come from the new level.
    Log::ClearCapture();
    Rig next = BuildRunner();
    Frames(1);
    std::vector<int> restored;
    for (size_t i = 0; i < 4; ++i)
        restored.push_back(next.queue->transform().GetChild(i)->sceneObject().GetComponent<SprayCanController>()->damageValue);
    EXPECT_EQ(restored, (std::vector<int>{3, 1, 9, 4}));  // 0 means nothing stored: the can keeps 1
    // The list of values is rebuilt from what was stored and skips the can with 0, so it has three
    // entries for four cans.
    EXPECT_EQ(next.manager->damageList, (std::vector<int>{3, 9, 4}));
    EXPECT_TRUE(Log::Contains("setdata"));
}

TEST_F(QueueTest, ANegativeStoredValueIsRefused) {
    // Stored before the runner is built, because the cans read their values as the level starts.
    prefs().SetInt("Can 1", -5);
    rig = BuildRunner();
    Frames(1);
    EXPECT_EQ(CanAt(1).damageValue, 1);
    EXPECT_TRUE(rig.manager->damageList.empty());
    EXPECT_TRUE(Log::Contains("Spray can Can 1 has a stored damage value of -5; ignored"));
}

TEST_F(RunnerTest, TheCapRisesAndThenSprays) {
    World::CreationBatch* batch = new World::CreationBatch(world);
    SceneObject& o = Make("Spray");
    auto& effect = o.AddComponent<SpreyEffect>();
    SceneObject& cap = Make("Cap", &o);
    cap.SetActive(false);
    SceneObject& mist = Make("Mist", &cap);
    auto& particles = mist.AddComponent<ParticleSystem>();
    // The mist is a child of the hidden cap. If it played on waking, it would start as soon as the
    // cap was shown, before the rise is over.
    particles.playOnAwake = false;
    effect.sprayCap = Ref<Transform>(&cap.transform());
    effect.MoveY = 2;
    delete batch;
    effect.DoSprayMove();
    EXPECT_TRUE(cap.activeSelf());
    // After 1.5 seconds the cap is on its way up and the spray is still off. By 2.05 seconds it
    // has reached MoveY, and only then do the particles play.
    Seconds(1.5f);
    EXPECT_GT(cap.transform().localPosition().y, 0);
    EXPECT_FALSE(particles.isPlaying());
    Seconds(0.55f);
    EXPECT_FLOAT_EQ(cap.transform().localPosition().y, 2);
    EXPECT_TRUE(particles.isPlaying());
}

}  // namespace
