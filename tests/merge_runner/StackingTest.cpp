// Shooting and stacking: the shot interval by fire rate, the pool of projectiles (made, handed out, taken back once,
// over its maximum let go with a log line), flights that end at their range or on an obstacle, a gate or a target,
// and targets that count up to their maximum and hide their bar when full.
#include "MergeRunnerFixture.h"
#include "framework/DataAssets.h"
#include "framework/NumberText.h"
#include "merge_runner/Shooter.h"
#include "merge_runner/StackableController.h"
#include "merge_runner/Throwable.h"
#include "merge_runner/ThrowablePoolManager.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "runner/GateController.h"

namespace merge_runner_test {
namespace {

// The smallest projectile that can hit something: a trigger box 0.3 wide. Fields not named here
// are left to the class.
const char* kShotTemplate = R"({"name": "Shot", "components": [
    {"class": "Throwable"}, {"class": "BoxCollider", "fields": {"isTrigger": true, "size": [0.3, 0.3, 0.3]}}]})";

// Builds shooters and targets in code, with only the projectile coming from a template file.
// Frames are a sixtieth of a second, and the frame counts in the tests follow from speed, range
// and distance.
class StackingTest : public MergeRunnerTest {
protected:
    ThrowablePoolManager* manager = nullptr;
    Shooter* shooter = nullptr;

    void SetUp() override {
        MergeRunnerTest::SetUp();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the database is opened anew on the folder.
        std::ofstream(root / "templates" / "Shot.json", std::ios::binary) << kShotTemplate;
        db = std::make_unique<platform::AssetDatabase>(root);
    }
    // The object is switched off while it is put together, so that the pool's template and
    // capacity and the shooter's range and speed are set before it goes active. Without a pool,
    // manager stays as it was.
    void MakeShooter(bool withPool = true, int maxCapacity = 1000) {
        SceneObject& o = world.CreateObject("Shooter");
        o.SetActive(false);
        if (withPool) {
            manager = &o.AddComponent<ThrowablePoolManager>();
            manager->ThrowablePrefab = db->Load<platform::Template>("Shot");
            manager->maxCapacity = maxCapacity;
        }
        shooter = &o.AddComponent<Shooter>();
        shooter->range = 10;
        shooter->throwableSpeed = 20;
        o.SetActive(true);
        Frames(1);  // the shooter takes its pool on its first frame
    }
    int Flying() { return static_cast<int>(world.FindObjectsOfType<Throwable>().size()); }
    // A target 5 units ahead with its bar and number. The fill hangs under the bar and is hidden
    // with it, while the number hangs under the target itself and stays visible when the bar goes.
    // A maximum of 0 makes the case that is reported.
    StackableController& Target(float max, Vec3 pos = Vec3(0, 0, 5)) {
        SceneObject& t = world.CreateObject("Target");
        t.SetTag("Stackable");
        t.transform().SetPosition(pos);
        t.AddComponent<platform::BoxCollider>().SetSize(Vec3(2, 2, 1));
        SceneObject& bar = world.CreateObject("Bar", &t.transform());
        SceneObject& fill = world.CreateObject("Fill", &bar.transform());
        auto& image = fill.AddComponent<platform::Image>();
        image.SetFillAmount(0);
        SceneObject& number = world.CreateObject("Number", &t.transform());
        auto& s = t.AddComponent<StackableController>();
        s.maxStackCount = max;
        s.sliderParent = platform::Ref<SceneObject>(&bar);
        s.textParent = platform::Ref<SceneObject>(&number);
        s.slider = platform::Ref<platform::Image>(&image);
        s.text = platform::Ref<platform::TextLabel>(&number.AddComponent<platform::TextLabel>());
        return s;
    }
};

// The intervals fit 1 / 1.1^rate. The first whole frame past each comes after 61, 55 and 24
// frames, so 180 frames hold 2, 3 and 7 shots: 7 * 24 = 168 fits, 8 * 24 = 192 does not.
TEST_F(StackingTest, TheShotIntervalFollowsTheFireRate) {
    struct RateCase {
        float fireRate;
        int shotsIn3s;
    };
    // Intervals 1 s, 0.909 s, 0.386 s (the timer counts whole frames past the interval).
    for (const RateCase& c : {RateCase{0, 2}, RateCase{1, 3}, RateCase{10, 7}}) {
        MakeShooter();
        shooter->fireRate = c.fireRate;
        shooter->canShoot = true;
        haptics->ClearRequests();
        Frames(180);
        // Soft pulses outnumber the shots by one for each projectile the pool has made, so the
        // pool's total is taken off.
        EXPECT_EQ(Pulses(platform::HapticPattern::SoftImpact) - manager->ThrowablePool->CountAll(), c.shotsIn3s)
            << c.fireRate;
        // Each rate gets a new shooter with a new pool, so neither the timer nor the pool's total
        // carries over.
        world.Destroy(shooter->sceneObject());
        Frames(1);
    }
}

// One value above its maximum, one below its minimum and again one above: 9 becomes 5, 0 becomes 1
// and 30 becomes 8.
TEST_F(StackingTest, LimitsClampRatePowerAndRange) {
    MakeShooter();
    ClampVariable rate, power, range;
    rate.MinValue = 0, rate.MaxValue = 5;
    power.MinValue = 1, power.MaxValue = 3;
    range.MinValue = 2, range.MaxValue = 8;
    shooter->fireRateLimits = &rate;
    shooter->powerLimits = &power;
    shooter->rangeLimits = &range;
    shooter->fireRate = 9, shooter->power = 0, shooter->range = 30;
    shooter->SetVariablesWithLimits();
    EXPECT_FLOAT_EQ(shooter->fireRate, 5);
    EXPECT_FLOAT_EQ(shooter->power, 1);
    EXPECT_FLOAT_EQ(shooter->range, 8);
}

// The timer must not save up time while shooting is off, or the first shot would come at once when
// it is turned on.
TEST_F(StackingTest, WithCanShootOffNothingFiresAndTheTimerStands) {
    MakeShooter();
    shooter->canShoot = false;
    Frames(200);
    EXPECT_EQ(Flying(), 0);
    EXPECT_FLOAT_EQ(shooter->shootTimer, 0);
}

TEST_F(StackingTest, AShotThatReachesItsRangeReturnsToThePool) {
    MakeShooter();
    shooter->Shoot();
    Throwable* t = world.FindObjectsOfType<Throwable>()[0];
    EXPECT_FALSE(t->InPool);
    EXPECT_FLOAT_EQ(t->Damage(), 1);
    // The whole flight takes 0.5 s or 30 frames, so the checks at 28 and 32 frames stand on either
    // side of its end.
    Frames(28);  // 10 units at 20 per second
    EXPECT_FALSE(t->InPool);
    Frames(4);
    EXPECT_TRUE(t->InPool);
    EXPECT_FALSE(t->sceneObject().activeSelf());
    EXPECT_EQ(manager->ThrowablePool->CountInactive(), 1);
    // The pool's own count is right at once; the manager's counts are read after one more frame.
    Frames(1);
    EXPECT_EQ(manager->InactiveCount, 1);
    EXPECT_EQ(manager->ActiveCount, 0);
    shooter->Shoot();  // the same projectile again
    EXPECT_EQ(manager->ThrowablePool->CountAll(), 1);
    EXPECT_TRUE(t->sceneObject().activeSelf());
}

TEST_F(StackingTest, AShotThatTouchesAGateBuffsItOnceAndReturnsToThePool) {
    SceneObject& g = world.CreateObject("Gate");
    g.SetTag("Gate");
    g.transform().SetPosition(Vec3(0, 0, 5));
    g.AddComponent<platform::BoxCollider>().SetSize(Vec3(3, 3, 0.5f));
    auto& gate = g.AddComponent<GateController>();
    // Far above the single point expected, so that a second hit would show and not be cut off by
    // the maximum.
    gate.maxBuffAmount = 100;
    MakeShooter();
    Frames(1);
    shooter->Shoot();
    Throwable* t = world.FindObjectsOfType<Throwable>()[0];
    // In 20 frames the shot could fly at most 6.7 of its 10 units, so it is in the pool because of
    // the gate and not because its range ran out.
    Frames(20);
    EXPECT_FLOAT_EQ(gate.GetBuffAmount(), 1);
    EXPECT_TRUE(t->InPool);
    EXPECT_EQ(manager->ThrowablePool->CountInactive(), 1);
}

TEST_F(StackingTest, ATargetHitSevenTimesStopsAtFiveAndHidesItsBarWhenFull) {
    StackableController& s = Target(5);
    Frames(1);
    // Two hits more than the target holds, given directly and without a shooter, so the count
    // depends on Stack alone.
    for (int i = 0; i < 7; ++i) {
        s.Stack(1);
        Frames(20);
    }
    EXPECT_FLOAT_EQ(s.currentStackCount, 5);
    EXPECT_FLOAT_EQ(s.slider->fillAmount(), 1);
    EXPECT_FALSE(s.sliderParent->activeSelf());
    EXPECT_TRUE(s.textParent->activeSelf());
    EXPECT_EQ(s.text->text(), "5");
}

TEST_F(StackingTest, ShotsFlyIntoATargetAndCountOnItsBarAndNumber) {
    // The maximum of 4 is out of reach in 90 frames: with 24 frames between shots the fourth would
    // only start at frame 96. The bar is therefore still shown.
    StackableController& s = Target(4);
    MakeShooter();
    shooter->fireRate = 10;
    shooter->canShoot = true;
    Frames(90);  // shots at 0.39 s and 0.78 s, each 0.23 s in flight
    EXPECT_GE(s.currentStackCount, 2);
    EXPECT_EQ(s.text->text(), NumberText::Default(s.currentStackCount));
    EXPECT_TRUE(s.sliderParent->activeSelf());
    EXPECT_LE(manager->ThrowablePool->CountAll(), 2);  // each one came back for the next shot
}

// With room for one, the pool keeps a and has no place for b. The order matters: a has to be back
// first, both for the second release to be refused and for b to find the pool full.
TEST_F(StackingTest, ReleasingTwiceIsRefusedAndTheMaximumLetsGoWithALogLine) {
    MakeShooter(true, 1);
    Throwable* a = manager->ThrowablePool->Get();
    Throwable* b = manager->ThrowablePool->Get();
    platform::Log::StartCapture();
    // The event is raised by hand in place of a flight's end. Its second argument names the pool
    // the projectile belongs to, and the manager acts only on its own.
    Throwable::OnMovementCompleted.Raise(a, manager->ThrowablePool.get());
    Throwable::OnMovementCompleted.Raise(a, manager->ThrowablePool.get());
    EXPECT_TRUE(platform::Log::Contains("already been released"));
    Throwable::OnMovementCompleted.Raise(b, manager->ThrowablePool.get());
    EXPECT_TRUE(platform::Log::Contains(b->sceneObject().name() + " destroyed because max number of objects reached."));
    Throwable::OnMovementCompleted.Raise(b, nullptr);  // another pool's projectile: ignored
    platform::Log::StopCapture();
    EXPECT_EQ(manager->ThrowablePool->CountInactive(), 1);
    EXPECT_NE(world.FindObjectsOfType<Throwable>(true).size(), 0u);  // let go, not destroyed
}

TEST_F(StackingTest, AShooterWithoutAPoolOrATargetWithoutAMaximumIsReported) {
    // Capture starts before anything is made, so that reports from the objects' first frames are
    // caught as well.
    platform::Log::StartCapture();
    MakeShooter(false);
    StackableController& s = Target(0);
    Frames(2);
    EXPECT_TRUE(platform::Log::Contains("no ThrowablePoolManager"));
    EXPECT_TRUE(platform::Log::Contains("maxStackCount is 0"));
    platform::Log::StopCapture();
    // After the reports both keep running without effect: two seconds with shooting on make no
    // projectile, and a hit leaves the count at 0.
    shooter->canShoot = true;
    Frames(120);
    s.Stack(1);
    Frames(20);
    EXPECT_FLOAT_EQ(s.currentStackCount, 0);
    EXPECT_EQ(Flying(), 0);
}

}  // namespace
}  // namespace merge_runner_test
