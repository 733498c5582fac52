/*
 * Moves, switches, scales and destroys overlapping colliders and compares the trigger calls with
 * exact logs, which fixes both the calls and their order. Usually a test places objects, runs
 * steps and takes the log; each listening side of a contact gets its own call, the earlier
 * registered collider's side first. A contact ended by moving apart is reported, while one ended
 * by disabling or destroying a collider vanishes silently. SwitchOff and Havoc change the world
 * from inside a handler and LateSpawner from an end-of-frame hook, to check that delivery and
 * stepping survive it.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/core/System.h"

using namespace platform;
using physics_test::PhysicsTest;
using Log = std::vector<std::string>;

namespace {

// Plain moves a solid collider without a body into a trigger, Kinematic gives that collider a
// kinematic body, and TriggerIntoSolid swaps the roles, so that the moving box is the trigger.
enum class Mover { Plain, Kinematic, TriggerIntoSolid };

struct EnterLeaveCase {
    const char* name;
    Mover mover;
};

class TriggerEnterLeave : public PhysicsTest, public ::testing::WithParamInterface<EnterLeaveCase> {};

// A box slides along x through a unit box standing at x = 3.05, one step at a time, the way a tween moves it.
TEST_P(TriggerEnterLeave, MovedIntoStaticBeginsOnceAndEndsOnLeaving) {
    const Mover mover = GetParam().mover;
    const bool staticIsTrigger = mover != Mover::TriggerIntoSolid;
    // The odd 0.05 puts both thresholds, 3.05 - 1 and 3.05 + 1, halfway between two positions of
    // the mover, so rounding cannot shift a call to the next step.
    Box("Zone", {3.05f, 0, 0}, Vec3(1.0f), staticIsTrigger);
    BoxCollider& m = Box("Mover", {0, 0, 0}, Vec3(1.0f), !staticIsTrigger);
    if (mover == Mover::Kinematic) m.sceneObject().AddComponent<Rigidbody>().SetIsKinematic(true);

    Log seen;
    for (int i = 1; i <= 60; ++i) {
        m.transform().SetPosition({0.1f * i, 0, 0});
        Steps();
        // The step number goes in front of each entry, so the comparison below checks the time of
        // a call as well as its order.
        for (auto& s : TakeLog()) seen.push_back(std::to_string(i) + ":" + s);
    }
    // Reaching x = 2.1 (step 21) begins it; passing x = 4.05 (step 41) ends it. Both sides hear each call.
    EXPECT_EQ(seen, (Log{"21:Zone+Mover", "21:Mover+Zone", "41:Zone-Mover", "41:Mover-Zone"}));
    EXPECT_EQ(physics().contactCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerEnterLeave,
                         ::testing::Values(EnterLeaveCase{"PlainCollider", Mover::Plain},
                                           EnterLeaveCase{"KinematicBody", Mover::Kinematic},
                                           EnterLeaveCase{"TriggerIntoSolid", Mover::TriggerIntoSolid}),
                         [](const auto& info) { return std::string(info.param.name); });

// The spheres touch while their centres are less than 0.9 apart. The distance shrinks by 0.2 a
// step, from 6 to 1.0 at step 25 and 0.8 at step 26, and they part again at step 35; at step 30
// they coincide.
TEST_F(PhysicsTest, TwoMovingTriggersMeetOnce) {
    SphereCollider& a = Sphere("A", {-3, 0, 0}, 0.45f, true);
    SphereCollider& b = Sphere("B", {3, 0, 0}, 0.45f, true);
    int enters = 0, exits = 0;
    for (int i = 1; i <= 60; ++i) {
        a.transform().SetPosition({-3 + 0.1f * i, 0, 0});
        b.transform().SetPosition({3 - 0.1f * i, 0, 0});
        Steps();
        for (auto& s : TakeLog()) {
            if (s.find('+') != std::string::npos) ++enters;
            else ++exits;
        }
        if (i == 30) {
            EXPECT_EQ(physics().contactCount(), 1u) << "overlapping while they cross";
        }
    }
    EXPECT_EQ(enters, 2);  // one per side
    EXPECT_EQ(exits, 2);
}

TEST_F(PhysicsTest, StaticPairCreatedOverlappingBeginsOnFirstStep) {
    Box("Zone", {0, 0, 0}, Vec3(2.0f), true);
    Box("Wall", {0.5f, 0, 0}, Vec3(1.0f), false);
    Box("Far", {10, 0, 0}, Vec3(1.0f), true);
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Zone+Wall", "Wall+Zone"}));
    // The contact lasts through these steps, but a lasting contact makes no further calls.
    Steps(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, SolidPairsMakeNoTriggerContacts) {
    Box("A", {0, 0, 0});
    Box("B", {0.5f, 0, 0});
    Steps(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(physics().contactCount(), 0u);
}

TEST_F(PhysicsTest, PartsOfOneObjectOrOneBodyDoNotTouch) {
    BoxCollider& body = Box("Runner", {0, 0, 0}, Vec3(1.0f), true);
    // This second collider is solid and lies around the trigger on the same object; without the
    // rule under test the two would make a contact.
    body.sceneObject().AddComponent<BoxCollider>().SetSize(Vec3(2.0f));
    body.sceneObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    Box("Paint", {0, 0, 0.5f}, Vec3(1.0f), true, &body.transform());  // a child: part of the runner's body
    Steps(2);
    EXPECT_TRUE(log.empty());
    // The gate overlaps all three colliders of the runner's body, and each pair of colliders is a
    // contact of its own. That is why Runner and Gate appear twice. The child's contact is logged
    // under Paint, not under the object that carries the body.
    Box("Gate", {0, 0, 0.8f}, Vec3(1.0f), true);
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Runner+Gate", "Gate+Runner", "Runner+Gate", "Gate+Runner", "Paint+Gate", "Gate+Paint"}));
}

TEST_F(PhysicsTest, ChildWithoutBodyTouchesItsParent) {
    BoxCollider& parent = Box("Parent", {0, 0, 0}, Vec3(1.0f), true);
    // The same overlap as between Runner and Paint above, but without a body. Parenting alone does
    // not join colliders, so the two touch.
    Box("Child", {0, 0, 0.5f}, Vec3(1.0f), true, &parent.transform());
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Parent+Child", "Child+Parent"}));
}

// Different ways to take the item's collider out of the world; the last one acts on the parent and
// reaches the item through the hierarchy.
enum class Ending { DisableCollider, DestroyObject, DestroyCollider, Deactivate, DeactivateParent };

struct SilentEndCase {
    const char* name;
    Ending ending;
};

class SilentEnd : public PhysicsTest, public ::testing::WithParamInterface<SilentEndCase> {};

TEST_P(SilentEnd, EndsContactWithoutExitCall) {
    SceneObject& holder = world.CreateObject("Holder");
    BoxCollider& zone = Box("Zone", {0, 0, 0}, Vec3(2.0f), true);
    BoxCollider& item = Box("Item", {0.5f, 0, 0}, Vec3(1.0f), false, &holder.transform());
    Steps();
    // Makes sure that a contact exists, since an empty log after the ending would otherwise prove
    // nothing.
    ASSERT_EQ(TakeLog(), (Log{"Zone+Item", "Item+Zone"}));

    switch (GetParam().ending) {
        case Ending::DisableCollider: item.SetEnabled(false); break;
        case Ending::DestroyObject: world.Destroy(item.sceneObject()); break;
        case Ending::DestroyCollider: world.Destroy(item); break;
        case Ending::Deactivate: item.sceneObject().SetActive(false); break;
        case Ending::DeactivateParent: holder.SetActive(false); break;
    }
    Steps(3);
    // The message is built just when the check fails, so front() is not called on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(physics().contactCount(), 0u);
    (void)zone;
}

INSTANTIATE_TEST_SUITE_P(Endings, SilentEnd,
                         ::testing::Values(SilentEndCase{"DisableCollider", Ending::DisableCollider},
                                           SilentEndCase{"DestroyObject", Ending::DestroyObject},
                                           SilentEndCase{"DestroyCollider", Ending::DestroyCollider},
                                           SilentEndCase{"Deactivate", Ending::Deactivate},
                                           SilentEndCase{"DeactivateParent", Ending::DeactivateParent}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ReenablingWhileOverlappingBeginsAgain) {
    Box("Zone", {0, 0, 0}, Vec3(2.0f), true);
    BoxCollider& item = Box("Item", {0.5f, 0, 0});
    Steps();
    TakeLog();
    item.SetEnabled(false);
    item.SetEnabled(true);  // off and on between two steps still ends the old contact
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Zone+Item", "Item+Zone"}));
    item.sceneObject().SetActive(false);
    // This step runs with the item inactive, so the old contact is already gone when the item
    // returns, unlike the off and on within one gap above.
    Steps();
    item.sceneObject().SetActive(true);
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Zone+Item", "Item+Zone"}));
}

TEST_F(PhysicsTest, ScaledCollidersReachFarther) {
    // Unit boxes 2.5 apart do not touch; scaling one by 5 (or its parent by 5) makes them.
    Box("Zone", {0, 0, 0}, Vec3(1.0f), true);
    BoxCollider& box = Box("Box", {2.5f, 0, 0});
    SceneObject& parent = world.CreateObject("Parent");
    parent.transform().SetPosition({0, 0, -2.5f});
    // The child stands exactly at its parent's origin, so scaling the parent makes it larger
    // without moving it.
    Box("Child", {0, 0, -2.5f}, Vec3(1.0f), false, &parent.transform());
    SphereCollider& ball = Sphere("Ball", {0, 2.5f, 0});
    Steps();
    EXPECT_TRUE(log.empty());

    // With half sizes of 0.5 * 5 = 2.5, the box, the child and the ball each reach from 2.5 away
    // back to the zone's centre. The ball is scaled along z alone but touches along y, because the
    // largest axis sets its radius.
    box.transform().SetLocalScale(5.0f);
    parent.transform().SetLocalScale(5.0f);
    ball.transform().SetLocalScale(Vec3(1, 1, 5));  // a sphere takes its largest scale axis
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Zone+Box", "Box+Zone", "Zone+Child", "Child+Zone", "Zone+Ball", "Ball+Zone"}));

    // The scale of 5 still applies: 0.3 * 5 / 2 = 0.75, so the box now ends at x = 1.75, clear of
    // the zone's edge at 0.5.
    box.SetSize(Vec3(0.3f));  // a shape change applies as well
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Zone-Box", "Box-Zone"}));
}

TEST_F(PhysicsTest, RotatedBoxesUseTheirOrientation) {
    // A long thin bar beside the zone touches it only once turned towards it.
    Box("Zone", {0, 0, 0}, Vec3(1.0f), true);
    BoxCollider& bar = Box("Bar", {0, 0, 1.6f}, Vec3(4, 0.2f, 0.2f));
    Steps();
    EXPECT_TRUE(log.empty());
    // Lying along x, the bar keeps its near face at z = 1.5, a full unit from the zone. Turned by
    // 90 degrees it reaches 2 along z, from 3.6 down to -0.4, and enters the zone.
    bar.transform().SetEulerAngles({0, 90, 0});
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Zone+Bar", "Bar+Zone"}));
}

TEST_F(PhysicsTest, EndsComeBeforeBeginningsAndPairsFollowRegistration) {
    Box("SlowZone", {0, 0, 0}, Vec3(1.0f), true);
    Box("FastZone", {1.2f, 0, 0}, Vec3(1.0f), true);
    BoxCollider& runner = Box("Runner", {-0.2f, 0, 0}, Vec3(0.2f));
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"SlowZone+Runner", "Runner+SlowZone"}));
    runner.transform().SetPosition({1.2f, 0, 0});  // leaves one and enters the next in one step
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"SlowZone-Runner", "Runner-SlowZone", "FastZone+Runner", "Runner+FastZone"}));
}

TEST_F(PhysicsTest, SeveralStepsInOneFrameReportOnce) {
    Box("Zone", {0, 0, 0}, Vec3(1.0f), true);
    Box("Item", {0, 0, 0});
    Frames(1, 0.1f);  // five physics steps
    EXPECT_EQ(TakeLog(), (Log{"Zone+Item", "Item+Zone"}));
}

TEST_F(PhysicsTest, OnlyActiveAndEnabledComponentsHearContacts) {
    BoxCollider& zone = Box("Zone", {0, 0, 0}, Vec3(1.0f), true);
    // This disables the listener, not the collider: the contact still begins and the other side
    // still hears of it.
    zone.sceneObject().GetComponent<physics_test::ContactLog>()->SetEnabled(false);
    Box("Item", {0, 0, 0});
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Item+Zone"}));
}

// On a contact's beginning, switches off the colliders listed (as a gate pair does with its partner).
class SwitchOff : public Component {
    PR_COMPONENT(SwitchOff)
public:
    // The pointers are not owned, so the targets must still exist when a contact begins.
    std::vector<Collider*> targets;
    void OnTriggerEnter(Collider&) override {
        for (Collider* c : targets) c->SetEnabled(false);
    }
};

TEST_F(PhysicsTest, HandlerSwitchingOffAnotherColliderDropsItsPendingCalls) {
    BoxCollider& runner = Box("Runner", {0, 0, -3});
    BoxCollider& left = Box("Left", {-0.6f, 0, 0}, Vec3(1.0f), true);
    BoxCollider& right = Box("Right", {0.6f, 0, 0}, Vec3(1.0f), true);
    // Left already has its ContactLog, and its contact comes before Right's. Left's handler
    // therefore disables Right while both calls of the pair Runner and Right are still waiting,
    // and those are dropped.
    left.sceneObject().AddComponent<SwitchOff>().targets = {&right};
    runner.transform().SetPosition({0, 0, 0});  // touches both gates in the same step
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Runner+Left", "Left+Runner"}));
    Steps(2);
    EXPECT_TRUE(log.empty());
}

// On a beginning, destroys the other object and its own, and creates a new trigger where it stands.
class Havoc : public Component {
    PR_COMPONENT(Havoc)
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override {
        world().Destroy(other.sceneObject());
        // The handler goes on using its own transform and log after this, so an object destroyed
        // during delivery has to stay usable until the handler returns.
        world().Destroy(sceneObject());
        auto& spawned = world().CreateObject("Spawned");
        spawned.transform().SetPosition(transform().position());
        spawned.AddComponent<BoxCollider>().SetIsTrigger(true);
        spawned.AddComponent<physics_test::ContactLog>().log = log;
    }
};

TEST_F(PhysicsTest, HandlersMayDestroyAndCreateDuringDelivery) {
    BoxCollider& bomb = Box("Bomb", {0, 0, 0}, Vec3(1.0f), true);
    // Added after the ContactLog, so the bomb's call is logged before Havoc destroys anything. The
    // bystander survives because its contact with the bomb is dropped before Havoc could hear of
    // it.
    bomb.sceneObject().AddComponent<Havoc>().log = &log;
    Box("Victim", {0.5f, 0, 0});
    Box("Bystander", {-0.5f, 0, 0});
    Steps();
    // The bomb's first contact destroys both; their other calls are dropped.
    EXPECT_EQ(TakeLog(), (Log{"Bomb+Victim"}));
    // By the end of the step the destroyed object can no longer be found by name.
    EXPECT_EQ(world.Find("Bomb"), nullptr);
    Steps();
    // The new trigger begins its own contact with what is still there.
    EXPECT_EQ(TakeLog(), (Log{"Bystander+Spawned", "Spawned+Bystander"}));
}

TEST_F(PhysicsTest, FallingBodyEntersTrigger) {
    Box("Zone", {0, 0, 0}, Vec3(4, 1, 4), true);
    SphereCollider& ball = Sphere("Ball", {0, 3, 0});
    ball.sceneObject().AddComponent<Rigidbody>();
    int steps = 0;
    // The limit of 100 steps, two seconds, ends the loop if no contact ever begins; the log check
    // below then fails.
    while (log.empty() && steps < 100) {
        Steps();
        ++steps;
    }
    EXPECT_EQ(TakeLog(), (Log{"Zone+Ball", "Ball+Zone"}));
    // Free fall from 3 to touching at y = 1 takes about sqrt(2 * 2 / 9.81) = 0.64 s.
    EXPECT_NEAR(steps * kStep, 0.64f, 0.05f);
}

// A service that creates the first collider of the world inside its own end-of-frame hook (as a scene load does).
class LateSpawner : public System {
public:
    void EndOfFrame(World& w) override {
        // The hook runs in each frame; without this flag each one would leave another trigger at
        // the same place.
        if (done) return;
        done = true;
        auto& o = w.CreateObject("Late");
        o.AddComponent<BoxCollider>().SetIsTrigger(true);
    }
    bool done = false;
};

// The collider is added while the world is running its systems' end-of-frame hooks, so the physics
// system has to be able to join at that moment and take part in later frames.
TEST_F(PhysicsTest, WorldCreatedFromInsideAnotherSystemsHook) {
    world.EmplaceSystem<LateSpawner>();
    Frames(1);
    ASSERT_NE(world.GetSystem<PhysicsWorld>(), nullptr);
    Box("Item", {0.2f, 0, 0});
    Steps();
    // Late was created without a ContactLog, so just the item's side of the contact shows up.
    EXPECT_EQ(TakeLog(), (Log{"Item+Late"}));
}

}  // namespace
