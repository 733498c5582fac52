// The gun's spray cycle: the timing of one shot, where the effects and cans go, and the cycle through the can queue.
#include "spray_cans/SprayCanController.h"
#include "spray_cans/SprayCanManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "runner/GunController.h"
#include "runner/PlayerController.h"
#include "runner/RunnerFixture.h"

using namespace runner_test;

namespace {

class SprayCycleTest : public RunnerTest {
protected:
    static constexpr float kFine = 0.001f;  // a fine step, to time the cycle's waits

    // Puts the first n queued cans on the gun, as a finished load would.
    void Load(Rig& rig, int n) {
        for (int i = 0; i < n; ++i) {
            Transform* can = rig.queue->transform().GetChild(0);
            can->SetParent(&rig.mount->transform(), false);
            can->SetLocalPosition(Vec3(0.7f * static_cast<float>(i) - 0.35f * static_cast<float>(n - 1), 0, 0));
        }
    }
    // Steps finely until `done` holds (or `limit` seconds pass) and returns the time it took.
    template <class F>
    float TimeUntil(F done, float limit = 3) {
        double start = world.time().time();
        while (!done() && world.time().time() - start < limit) Frames(1, kFine);
        return static_cast<float>(world.time().time() - start);
    }
    struct LoadListener {
        int requests = 0;
        void On(int) { ++requests; }
    };
};

struct TimingCase {
    int gunIndex;
    float fireRate;
    float leaves;    // the can leaves the gun
    float nextLoad;  // the next load is requested
};

class ShotTiming : public SprayCycleTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(ShotTiming, OfOneCan) {
    const TimingCase& c = GetParam();
    Rig rig = BuildRunner({.guns = 6});
    Frames(1);
    rig.runner->gunIndex = c.gunIndex;
    rig.runner->fireRate = c.fireRate;
    Load(rig, 1);
    SceneObject* can = rig.mount->transform().GetChild(0)->sceneObject().activeSelf()
                           ? &rig.mount->transform().GetChild(0)->sceneObject()
                           : nullptr;
    ASSERT_NE(can, nullptr);
    LoadListener loads;
    GunController::OnSprayCanCanPlaced.Subscribe(&loads, &LoadListener::On);
    // The manager's own answer to the request is not under test here.
    rig.manager->SetEnabled(false);
    rig.manager->StartRoutine(rig.runner->Shoot());
    EXPECT_TRUE(rig.paint[0]->activeSelf());
    EXPECT_TRUE(rig.effects[0]->isPlaying());
    float live = TimeUntil([&] { return !rig.paint[0]->activeSelf(); });
    EXPECT_NEAR(live, 0.16f, kFine * 1.5f);
    float leaves = live + TimeUntil([&] { return can->transform().parent() == nullptr; });
    EXPECT_NEAR(leaves, c.leaves, kFine * 2.5f);
    float next = leaves + TimeUntil([&] { return loads.requests > 0; });
    EXPECT_NEAR(next, c.nextLoad, kFine * 3.5f);
    GunController::OnSprayCanCanPlaced.UnsubscribeAll(&loads);
}

INSTANTIATE_TEST_SUITE_P(Table, ShotTiming,
                         testing::Values(TimingCase{0, 0.8f, 0.26f, 1.06f}, TimingCase{4, 0.8f, 0.256f, 0.856f},
                                         TimingCase{4, 0.1f, 0.256f, 0.256f}));

TEST_F(SprayCycleTest, AShotOfThreeCansPlacesTheEffectsAndThrowsTheCansToTheSide) {
    Rig rig = BuildRunner({.sprayCount = 3});
    Frames(1);
    for (int i = 0; i < 3; ++i) rig.cans[static_cast<size_t>(i)]->GetComponent<SprayCanController>()->damageValue = i + 2;
    rig.player->transform().SetLocalPosition(Vec3(1, 0, 0));
    rig.runner->gunIndex = 1;
    Load(rig, 3);
    rig.manager->SetEnabled(false);
    rig.manager->StartRoutine(rig.runner->Shoot());
    EXPECT_EQ(rig.runner->shootCount, 3);
    EXPECT_FLOAT_EQ(rig.runner->currentSprayDamageValue, 4 + 1);  // the last can's damage + the gun index
    const float xs[3] = {-1.6f, -0.9f, -0.2f}, zs[3] = {1.4f, 1.9f, 2.4f};
    for (int i = 0; i < 3; ++i) {
        Vec3 p = rig.effects[static_cast<size_t>(i)]->transform().localPosition();
        ExpectNear(p.x, xs[i]);
        ExpectNear(p.y, 1.5f);
        ExpectNear(p.z, zs[i]);
        EXPECT_TRUE(rig.paint[static_cast<size_t>(i)]->activeSelf());
    }
    Frames(1);
    EXPECT_GT(rig.guns[0]->GetComponent<Animator>()->ClipWeight("Recoil"), 0);
    // The cans are squeezed and thrown to runner x - 1 + 0.3 i, 2 high.
    Seconds(0.15f);
    EXPECT_NEAR(rig.cans[0]->GetComponent<SprayCanController>()->sprayCanBlend.Get()->GetComponent<SkinnedMeshRenderer>()
                    ->GetBlendShapeWeight(0),
                100, 1e-3f);
    Seconds(0.55f);
    const float landing[3] = {-1, -0.7f, -0.4f};
    for (int i = 0; i < 3; ++i) {
        Transform& t = rig.cans[static_cast<size_t>(i)]->transform();
        EXPECT_EQ(t.parent(), nullptr);
        ExpectNear(t.position().x, 1 + landing[i], 0.02f);
        EXPECT_FALSE(rig.cans[static_cast<size_t>(i)]->GetComponent<Rigidbody>()->isKinematic());
    }
}

TEST_F(SprayCycleTest, NoShotWithAnEmptyMountOrAfterTheEnd) {
    Rig rig = BuildRunner();
    Frames(1);
    LoadListener loads;
    GunController::OnSprayCanCanPlaced.Subscribe(&loads, &LoadListener::On);
    rig.manager->SetEnabled(false);
    rig.manager->StartRoutine(rig.runner->Shoot());
    Seconds(1.5f);
    EXPECT_EQ(loads.requests, 0);
    EXPECT_FALSE(rig.effects[0]->isPlaying());
    Load(rig, 1);
    rig.runner->isGameEnded = true;
    rig.manager->StartRoutine(rig.runner->Shoot());
    Seconds(1.5f);
    EXPECT_EQ(loads.requests, 0);
    EXPECT_FALSE(rig.paint[0]->activeSelf());
    GunController::OnSprayCanCanPlaced.UnsubscribeAll(&loads);
}

TEST_F(SprayCycleTest, FewerEffectsThanCansIsReportedAndTheCansStillCycle) {
    Rig rig = BuildRunner({.sprayCount = 3, .effects = 1});
    Frames(1);
    Load(rig, 3);
    LoadListener loads;
    GunController::OnSprayCanCanPlaced.Subscribe(&loads, &LoadListener::On);
    rig.manager->SetEnabled(false);
    rig.manager->StartRoutine(rig.runner->Shoot());
    EXPECT_TRUE(Log::Contains("Runner Player has 1 spray effects for a load of 3 cans; the extra cans fire unseen"));
    Seconds(2);
    EXPECT_EQ(rig.mount->transform().childCount(), 0u);
    // With nobody answering, each can's routine finds the mount empty at its end and asks again.
    EXPECT_EQ(loads.requests, 3);
    GunController::OnSprayCanCanPlaced.UnsubscribeAll(&loads);
}

TEST_F(SprayCycleTest, TheRunLoadsShootsAndReturnsCansThroughTheQueue) {
    Rig rig = BuildRunner({.sprayCount = 2, .cans = 5});
    StartRun();
    Frames(1);  // the first running frame asks for the first load
    EXPECT_EQ(rig.mount->transform().childCount(), 2u);
    EXPECT_EQ(rig.queue->transform().childCount(), 3u);
    EXPECT_FALSE(rig.effects[0]->isPlaying());
    Seconds(0.22f);  // the load's rotations end: one shot for the whole load
    EXPECT_TRUE(rig.effects[0]->isPlaying());
    EXPECT_TRUE(rig.effects[1]->isPlaying());
    // The first can is back at the end of the queue after 0.26 + 0.5 + 0.3 s.
    Seconds(1.2f);
    EXPECT_EQ(rig.queue->transform().GetChild(rig.queue->transform().childCount() - 1)->sceneObject().name(), "Can 0");
    Seconds(10);
    // The cycle sustains itself: every can has been through the gun.
    for (SceneObject* can : rig.cans) EXPECT_TRUE(can->activeSelf());
    EXPECT_GE(rig.queue->transform().childCount() + rig.mount->transform().childCount(), 3u);
}

}  // namespace
