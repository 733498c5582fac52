// Physics visits only the colliders whose transforms moved: every way a transform can move must reach it.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace platform;
using physics_test::PhysicsTest;
using Log = std::vector<std::string>;

namespace {

enum class Move { Own, Grandparent, Reparent, RotateParent, MovedWhileAnotherColliderIsAdded };

struct MoveCase {
    const char* name;
    Move move;
};

class MovedColliders : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {};

// A trigger zone at x = 5; a box two levels below a root at the origin is brought into it, then out again.
TEST_P(MovedColliders, EveryKindOfMoveReachesTheCollider) {
    Box("Zone", {5, 0, 0}, Vec3(1.0f), true);
    SceneObject& root = world.CreateObject("Root");
    SceneObject& mid = world.CreateObject("Mid", &root.transform());
    SceneObject& elsewhere = world.CreateObject("Elsewhere");
    elsewhere.transform().SetPosition({5, 0, 0});
    BoxCollider& item = Box("Item", {0, 0, 0}, Vec3(1.0f), false, &mid.transform());
    BoxCollider& twin = item.sceneObject().AddComponent<BoxCollider>();  // a second collider on the same transform
    twin.SetCenter({0, 10, 0});
    Steps(2);
    ASSERT_TRUE(TakeLog().empty());

    auto moveIn = [&] {
        switch (GetParam().move) {
            case Move::Own: item.transform().SetPosition({5, 0, 0}); break;
            case Move::Grandparent: root.transform().SetPosition({5, 0, 0}); break;
            case Move::Reparent: item.transform().SetParent(&elsewhere.transform(), false); break;
            case Move::RotateParent:
                mid.transform().SetLocalPosition({0, 0, 5});
                root.transform().SetEulerAngles({0, 90, 0});  // +Z turns to +X
                break;
            case Move::MovedWhileAnotherColliderIsAdded:
                item.transform().SetPosition({5, 0, 0});
                Box("Late", {-50, 0, 0});
                break;
        }
    };
    moveIn();
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Zone+Item", "Item+Zone"}));
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({5, 20, 0}, {0, -1, 0}, 100, PhysicsWorld::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, &twin) << "the second collider of the transform moved too";

    item.transform().SetPosition({-5, 0, 0});
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Zone-Item", "Item-Zone"}));
}

INSTANTIATE_TEST_SUITE_P(Moves, MovedColliders,
                         ::testing::Values(MoveCase{"Own", Move::Own}, MoveCase{"Grandparent", Move::Grandparent},
                                           MoveCase{"Reparent", Move::Reparent},
                                           MoveCase{"RotateParent", Move::RotateParent},
                                           MoveCase{"MovedWhileAnotherColliderIsAdded",
                                                    Move::MovedWhileAnotherColliderIsAdded}),
                         [](const auto& info) { return std::string(info.param.name); });

// A moved collider that leaves before the next step (switched off, destroyed, its twin removed) leaves nothing
// behind, and one switched back on is found where its transform is now.
TEST_F(PhysicsTest, CollidersLeavingAfterAMoveAreForgotten) {
    Box("Zone", {5, 0, 0}, Vec3(1.0f), true);
    BoxCollider& a = Box("A", {0, 0, 0});
    BoxCollider& b = Box("B", {0, 0, 3});
    BoxCollider& c = Box("C", {0, 0, 6});
    Steps();
    a.transform().SetPosition({5, 0, 0});
    a.SetEnabled(false);
    b.transform().SetPosition({5, 0, 0});
    world.Destroy(b.sceneObject());
    c.transform().SetPosition({5, 0, 0});
    world.Destroy(c);
    Steps(2);
    EXPECT_TRUE(TakeLog().empty());

    a.SetEnabled(true);
    Steps();
    EXPECT_EQ(TakeLog(), (Log{"Zone+A", "A+Zone"}));
    a.SetEnabled(false);
    a.transform().SetPosition({0, 0, 0});  // moved while off: read again when switched on
    a.SetEnabled(true);
    Steps();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(physics().contactCount(), 0u);
}

// A moved collider works out its body again only when parents or bodies changed since it last did: each of those
// changes must still reach it, while it keeps moving.
TEST_F(PhysicsTest, AMovingColliderFollowsTheChangesOfItsBody) {
    SceneObject& outer = world.CreateObject("Outer");
    Rigidbody* body = &outer.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    SceneObject& other = world.CreateObject("Other");
    BoxCollider& b = Box("B", {0, 0, 0}, Vec3(1.0f), false, &outer.transform());
    float x = 0;
    auto moveOn = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            b.transform().SetLocalPosition({x += 0.5f, 0, 0});
            Steps();
        }
    };
    moveOn(3);
    EXPECT_EQ(b.attachedRigidbody(), body);
    world.Destroy(*body);
    moveOn(2);
    EXPECT_EQ(b.attachedRigidbody(), nullptr);
    body = &outer.AddComponent<Rigidbody>();
    moveOn(2);
    EXPECT_EQ(b.attachedRigidbody(), body);
    b.transform().SetParent(&other.transform(), true);  // the same place in the world, another parent
    moveOn(2);
    EXPECT_EQ(b.attachedRigidbody(), nullptr);
    Rigidbody& own = b.sceneObject().AddComponent<Rigidbody>();
    moveOn(1);
    EXPECT_EQ(b.attachedRigidbody(), &own);
}

// The moved list of the world holds each watched transform once, in the order of first moves, and forgets it when
// the last watcher leaves.
TEST_F(PhysicsTest, WatchedTransformsQueueOncePerChange) {
    SceneObject& p = world.CreateObject("P");
    SceneObject& a = world.CreateObject("A", &p.transform());
    SceneObject& b = world.CreateObject("B");
    std::vector<Transform*> moved;
    a.transform().Watch();
    b.transform().Watch();
    world.TakeMovedTransforms(moved);  // new transforms come in once
    EXPECT_EQ(moved.size(), 2u);

    b.transform().SetPosition({1, 0, 0});
    p.transform().SetPosition({2, 0, 0});
    b.transform().SetPosition({3, 0, 0});
    EXPECT_EQ(b.transform().position(), Vec3(3, 0, 0));  // read back between changes
    b.transform().SetPosition({4, 0, 0});
    world.TakeMovedTransforms(moved);
    EXPECT_EQ(moved, (std::vector<Transform*>{&b.transform(), &a.transform()}));
    world.TakeMovedTransforms(moved);
    EXPECT_TRUE(moved.empty());

    a.transform().Watch();
    a.transform().Unwatch();
    p.transform().SetPosition({5, 0, 0});  // still watched once
    a.transform().Unwatch();
    EXPECT_FALSE(world.hasMovedTransforms());
    p.transform().SetPosition({6, 0, 0});
    EXPECT_FALSE(world.hasMovedTransforms());
    b.transform().Unwatch();
}

}  // namespace
