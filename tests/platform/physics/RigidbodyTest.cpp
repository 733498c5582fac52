/*
 * Runs rigid bodies for a known number of steps and compares heights, positions and speeds with
 * values worked out from the integration rule. The usual path is to create a collider through the
 * fixture, add a Rigidbody to its object, set mass, velocity or constraints, step, and read the
 * transform back. Further tests cover static and kinematic colliders that support or push a body,
 * and which body a collider in a hierarchy belongs to. Ownership is checked without a step,
 * because it has to change at once.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"

using namespace platform;
using physics_test::PhysicsTest;

namespace {

// The expected heights hold as long as the world pulls along -y with this strength.
constexpr float kG = 9.81f;

// Height after n steps of semi-implicit Euler (velocity first, then position), as the simulation integrates.
float FallHeight(float y0, float vy0, int n, float dt) { return y0 + n * vy0 * dt - kG * dt * dt * n * (n + 1) / 2.0f; }

TEST_F(PhysicsTest, ImpulseMovesADynamicBodyUnderGravityAndKinematicFreezesIt) {
    SphereCollider& ball = Sphere("Ball", {0, 10, 0});
    Rigidbody& rb = ball.sceneObject().AddComponent<Rigidbody>();
    rb.SetMass(2);
    rb.AddForce({2, 4, 0}, ForceMode::Impulse);
    // The impulse is divided by the mass, (2, 4, 0) / 2, and shows in the velocity before any step
    // has run.
    EXPECT_TRUE(math::Approximately(rb.velocity(), {1, 2, 0}));
    Steps(25);
    const Vec3 p = ball.transform().position();
    EXPECT_NEAR(p.x, 25 * kStep, 1e-4f);
    // Works out as 10 + 25 * 2 * 0.02 - 9.81 * 0.0004 * 325 = 9.725. The smooth formula for half a
    // second gives 9.774, far outside the tolerance, so the order of integration matters here.
    EXPECT_NEAR(p.y, FallHeight(10, 2, 25, kStep), 1e-3f);
    EXPECT_NEAR(rb.velocity().y, 2 - kG * 25 * kStep, 1e-3f);

    rb.SetIsKinematic(true);
    EXPECT_TRUE(math::Approximately(rb.velocity(), Vec3(0.0f)));
    Steps(25);
    // Compared exactly: a kinematic body's transform must not pick up even a rounding error from
    // the simulation.
    EXPECT_EQ(ball.transform().position(), p);
    rb.AddForce({0, 100, 0}, ForceMode::Impulse);  // kinematic bodies ignore forces
    Steps(5);
    EXPECT_EQ(ball.transform().position(), p);

    // Back to dynamic: starts at rest and falls from where it is.
    rb.SetIsKinematic(false);
    Steps(10);
    EXPECT_NEAR(ball.transform().position().y, FallHeight(p.y, 0, 10, kStep), 1e-3f);
    // Together with the fall from zero speed, the unchanged x shows that neither the speed from
    // before the freeze nor the ignored impulse has come back.
    EXPECT_NEAR(ball.transform().position().x, p.x, 1e-5f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedVelocity;  // after one step, mass 2, vector (0, 0, 4), no gravity
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityAsNamed) {
    SphereCollider& ball = Sphere("Ball", {0, 0, 0});
    Rigidbody& rb = ball.sceneObject().AddComponent<Rigidbody>();
    rb.SetMass(2);
    rb.SetUseGravity(false);
    rb.AddForce({0, 0, 4}, GetParam().mode);
    Steps();
    EXPECT_NEAR(rb.velocity().z, GetParam().expectedVelocity, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, 0, 1e-6f);
}

// The vector 4 on mass 2 gives 4 / 2 * 0.02 = 0.04 as a force and 0.08 as an acceleration, which
// leaves out the mass. The two instant modes leave out the time step instead: 4 / 2 = 2 as an
// impulse and 4 as a velocity change.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 4 / 2.0f * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 4 * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, Constraint116KeepsHeightAndRotation) {
    BoxCollider& player = Box("Player", {0, 1, 0});
    player.transform().SetEulerAngles({0, 30, 0});
    const Quat rotation = player.transform().rotation();
    Rigidbody& rb = player.sceneObject().AddComponent<Rigidbody>();
    rb.SetConstraints(116);
    // Ties the plain number to the named flags, so a change of the flag values shows up here and
    // not as an odd movement later.
    ASSERT_EQ(116, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb.SetVelocity({3, 5, -2});
    rb.SetAngularVelocity({1, 2, 3});
    // The upward 5 is dropped on the frozen axis as soon as it is set, before any step.
    EXPECT_TRUE(math::Approximately(rb.velocity(), {3, 0, -2}));
    // Pushed by a kinematic box moving through it at an angle.
    BoxCollider& pusher = Box("Pusher", {-1.2f, 1.5f, 0.3f});
    pusher.sceneObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    for (int i = 0; i < 50; ++i) {
        pusher.transform().Translate({0.05f, 0, 0}, true);
        Steps();
    }
    // Height and rotation are compared exactly, since a frozen axis may not drift at all, not even
    // by rounding.
    EXPECT_EQ(player.transform().position().y, 1.0f);
    EXPECT_EQ(player.transform().rotation(), rotation);
    // Undisturbed, one second at (3, 0, -2) would lead to x = 3 and z = -2; the looser bounds
    // leave room for what the pusher changes.
    EXPECT_GT(player.transform().position().x, 2.5f);
    EXPECT_LT(player.transform().position().z, -1.5f);
    EXPECT_EQ(rb.velocity().y, 0.0f);
}

TEST_F(PhysicsTest, BodyRestsOnAStaticFloor) {
    Box("Floor", {0, -0.5f, 0}, Vec3(20, 1, 20));
    BoxCollider& crate = Box("Crate", {0, 3, 0});
    crate.sceneObject().AddComponent<Rigidbody>();
    // Three seconds are plenty: the fall of 2.5 takes about 0.7 s and the rest is time to settle.
    // The floor's top is at y = 0, so the unit crate comes to rest with its centre at 0.5.
    Steps(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate.sceneObject().GetComponent<Rigidbody>()->velocity().y, 0, 0.05f);
}

// Static colliders live beside the simulated bodies, not among them: a body still meets the ones added while it
// runs (a load of hundreds, which rebuilds their tree), one moved under it and left still again, and one removed.
TEST_F(PhysicsTest, ABodyMeetsStaticsAddedMovedAndRemovedWhileItRuns) {
    SphereCollider& ball = Sphere("Ball", {0.5f, 3, 0.5f}, 0.3f);
    Rigidbody& rb = ball.sceneObject().AddComponent<Rigidbody>();
    // Lets the ball run first, so that the tiles below are added to a simulation already under
    // way.
    Steps(5);
    std::vector<BoxCollider*> tiles;
    // i % 20 is the column and the whole-number i / 20 the row, which puts the tile centres at
    // -9.5 to 9.5 on both axes and their tops at y = 0.
    for (int i = 0; i < 400; ++i)
        tiles.push_back(&Box("Tile", {float(i % 20) - 10 + 0.5f, -0.5f, float(i / 20) - 10 + 0.5f}));
    // 210 = 10 * 20 + 10, so row and column are both 10 and both coordinates come to 10 - 10 +
    // 0.5.
    BoxCollider& under = *tiles[210];  // the tile at (0.5, -0.5, 0.5)
    Steps(150);
    EXPECT_NEAR(ball.transform().position().y, 0.3f, 0.02f);

    under.transform().SetPosition({0.5f, -1.0f, 0.5f});  // half a unit down: the ball drops into the pit
    Steps(100);
    // The lowered tile has its top at -0.5, and the ball's radius of 0.3 puts its centre at -0.2.
    // The ball is 0.6 wide and fits the one-unit pit.
    EXPECT_NEAR(ball.transform().position().y, -0.2f, 0.02f);
    EXPECT_NEAR(rb.velocity().y, 0, 0.05f);

    // The ball has come to rest by now, so it must start falling again when its support goes.
    world.Destroy(under.sceneObject());  // through the hole it left, past the other tiles
    Steps(60);
    EXPECT_LT(ball.transform().position().y, -2.0f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    BoxCollider& paddle = Box("Paddle", {-3, 0, 0});
    Rigidbody& kinematic = paddle.sceneObject().AddComponent<Rigidbody>();
    kinematic.SetIsKinematic(true);
    SphereCollider& ball = Sphere("Ball", {0, 0, 0});
    ball.sceneObject().AddComponent<Rigidbody>().SetUseGravity(false);
    for (int i = 0; i < 40; ++i) {
        // A move of 0.1 per step of 0.02 s is a speed of 5. The faces meet when the paddle's
        // centre reaches x = -1, and from there on the ball is pushed ahead of it.
        paddle.transform().Translate({0.1f, 0, 0}, true);
        Steps();
    }
    EXPECT_NEAR(paddle.transform().position().x, 1.0f, 1e-4f);  // never moved by the simulation
    EXPECT_GT(ball.transform().position().x, 1.5f);
    EXPECT_GT(ball.sceneObject().GetComponent<Rigidbody>()->velocity().x, 1.0f);
}

TEST_F(PhysicsTest, MovingADynamicBodysTransformTeleportsIt) {
    SphereCollider& ball = Sphere("Ball", {0, 0, 0});
    Rigidbody& rb = ball.sceneObject().AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetVelocity({1, 0, 0});
    Steps(10);
    ball.transform().SetPosition({0, 5, 0});
    Steps();
    // The 0.2 travelled earlier is gone: the body goes on from the new place with its old
    // velocity, so one step adds 1 * 0.02.
    EXPECT_NEAR(ball.transform().position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().y, 5, 1e-5f);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-5f);
}

TEST_F(PhysicsTest, CollidersOfABodyMoveWithItAndTheirRaysFollow) {
    SceneObject& can = world.CreateObject("Can");
    can.transform().SetPosition({0, 5, 0});
    can.AddComponent<CapsuleCollider>();
    BoxCollider& cap = Box("Cap", {0, 6.2f, 0}, Vec3(0.5f), false, &can.transform());
    // The body comes after both colliders, so it has to take over those already on its object and
    // on the children.
    Rigidbody& rb = can.AddComponent<Rigidbody>();
    EXPECT_EQ(cap.attachedRigidbody(), &rb);
    EXPECT_EQ(can.GetComponent<CapsuleCollider>()->attachedRigidbody(), &rb);
    Steps(20);
    const float dropped = 5 - can.transform().position().y;
    EXPECT_NEAR(dropped, 5 - FallHeight(5, 0, 20, kStep), 1e-3f);
    EXPECT_NEAR(cap.transform().position().y, 6.2f - dropped, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 20, 0}, {0, -1, 0}, 100, PhysicsWorld::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, &cap);
    // The cap's top starts at 6.2 + 0.25 = 6.45 and sinks with the body, so the ray must meet it
    // at the lowered height.
    EXPECT_NEAR(hit.point.y, 6.45f - dropped, 1e-4f);
    EXPECT_EQ(hit.rigidbody(), &rb);

    // Switching the body off leaves its colliders as static ones where they are.
    rb.SetEnabled(false);
    EXPECT_EQ(cap.attachedRigidbody(), nullptr);
    const float y = can.transform().position().y;
    Steps(10);
    EXPECT_EQ(can.transform().position().y, y);
    rb.SetEnabled(true);
    EXPECT_EQ(cap.attachedRigidbody(), &rb);
}

TEST_F(PhysicsTest, NestedBodyOwnsItsSubtree) {
    SceneObject& outer = world.CreateObject("Outer");
    outer.AddComponent<Rigidbody>().SetIsKinematic(true);
    BoxCollider& a = Box("A", {0, 0, 0}, Vec3(1.0f), false, &outer.transform());
    SceneObject& inner = world.CreateObject("Inner", &outer.transform());
    BoxCollider& b = Box("B", {0, 0, 0}, Vec3(1.0f), false, &inner.transform());
    // With no body on Inner yet, the search goes on upwards to the outer one. Adding a body to
    // Inner then takes over B at once and leaves A where it was.
    EXPECT_EQ(b.attachedRigidbody(), outer.GetComponent<Rigidbody>());
    Rigidbody& innerBody = inner.AddComponent<Rigidbody>();
    EXPECT_EQ(b.attachedRigidbody(), &innerBody);
    EXPECT_EQ(a.attachedRigidbody(), outer.GetComponent<Rigidbody>());
    // Reparenting out of the body detaches, at once.
    b.transform().SetParent(nullptr);
    EXPECT_EQ(b.attachedRigidbody(), nullptr);
    b.transform().SetParent(&a.transform());
    EXPECT_EQ(b.attachedRigidbody(), outer.GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, DragSlowsABody) {
    SphereCollider& ball = Sphere("Ball", {0, 0, 0});
    Rigidbody& rb = ball.sceneObject().AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetDrag(5);
    rb.SetVelocity({10, 0, 0});
    Steps(10);
    // Each step divides the speed by 1 + 5 * 0.02 = 1.1, which leaves about 3.86 of 10 after ten
    // steps; a plain exponential decay would give 3.68.
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / (1 + 5 * kStep), 10), 1e-3f);
}

TEST_F(PhysicsTest, VelocitySetBeforeTheBodyRunsIsKept) {
    SceneObject& o = world.CreateObject("Thrown");
    o.SetActive(false);
    o.AddComponent<SphereCollider>();
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    // The object is inactive, so the component has to hold this velocity until activation starts
    // the simulation. Five steps at 3 then cover 5 * 0.02 * 3 = 0.3.
    rb.SetVelocity({0, 0, 3});
    EXPECT_FALSE(rb.simulated());
    o.SetActive(true);
    EXPECT_TRUE(rb.simulated());
    Steps(5);
    EXPECT_NEAR(o.transform().position().z, 0.3f, 1e-5f);
}

TEST_F(PhysicsTest, SecondBodyOnAnObjectIsRefused) {
    SceneObject& o = world.CreateObject("Twice");
    o.AddComponent<Rigidbody>();
    Rigidbody& second = o.AddComponent<Rigidbody>();
    // The second component stays on the object but is not simulated, and the world counts a single
    // body.
    EXPECT_FALSE(second.simulated());
    EXPECT_TRUE(platform::Log::Contains("'Twice' has more than one rigid body"));
    EXPECT_EQ(physics().bodyCount(), 1u);
}

}  // namespace
