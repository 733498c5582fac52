/*
 * Casts rays into a fixture world and checks what comes back: the nearest collider with its
 * distance, point and normal, or the list of hits from near to far. Most tests cast right after
 * placing or changing colliders, without a step in between, so they also fix that a query sees the
 * present transforms, shapes, layers and switches. CountGrid repeats single casts over a grid and
 * sums them by object name, and the last test compares those sums with counts worked out by hand.
 */
#include <gtest/gtest.h>

#include <map>

#include "PhysicsFixture.h"

using namespace platform;
using physics_test::PhysicsTest;

namespace {

constexpr Vec3 kForward{0, 0, 1};

TEST_F(PhysicsTest, RayHitsTheNearestOfTwoBoxes) {
    BoxCollider& far = Box("Far", {0, 0, 10});
    BoxCollider& near = Box("Near", {0, 0, 5}, Vec3(2.0f));
    RaycastHit hit;
    // The direction has length 3, yet the distance expected is in world units: the near face lies
    // at 5 - 1 = 4, where an unnormalised direction would give 4 / 3.
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 3}, 100, PhysicsWorld::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_TRUE(math::Approximately(hit.point, {0, 0, 4}));
    EXPECT_TRUE(math::Approximately(hit.normal, {0, 0, -1}));
    EXPECT_EQ(hit.transform(), &near.transform());

    auto all = physics().RaycastAll({0, 0, 0}, kForward);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, &near);
    EXPECT_EQ(all[1].collider, &far);
    // Half of the unit box comes off the centre distance: 10 - 0.5 = 9.5.
    EXPECT_FLOAT_EQ(all[1].distance, 9.5f);
}

struct ReachCase {
    float maxDistance;
    bool hits;
};

class RayReach : public PhysicsTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(RayReach, StopsAtTheMaximumDistance) {
    Box("Wall", {0, 0, 10});  // near face at z = 9.5
    EXPECT_EQ(physics().Raycast({0, 0, 0}, kForward, GetParam().maxDistance), GetParam().hits);
}

// The limit is inclusive: 9.5 just reaches the face and counts as a hit, 9.4 falls short. Zero and
// negative lengths miss without any error, and infinity is a valid length.
INSTANTIATE_TEST_SUITE_P(Distances, RayReach,
                         ::testing::Values(ReachCase{9.4f, false}, ReachCase{9.5f, true}, ReachCase{300, true},
                                           ReachCase{PhysicsWorld::kInfinity, true}, ReachCase{0, false},
                                           ReachCase{-1, false}));

// The box spans z = -1 to 1, so a ray from z = 0.5 starts inside it and its far wall is not
// reported either. The hit is the sphere's surface at 5 - 0.5 = 4.5, which is 4 from the origin of
// the ray.
TEST_F(PhysicsTest, RayStartingInsideAColliderPassesThroughIt) {
    BoxCollider& around = Box("Around", {0, 0, 0}, Vec3(2.0f));
    SphereCollider& ahead = Sphere("Ahead", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0.5f}, kForward, 100, PhysicsWorld::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, &ahead);
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    // From outside it is hit again.
    ASSERT_TRUE(physics().Raycast({0, 0, -3}, kForward, 100, PhysicsWorld::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, &around);
}

TEST_F(PhysicsTest, LayerMaskFiltersByTheObjectsLayer) {
    BoxCollider& near = Box("Near", {0, 0, 3});
    near.sceneObject().SetLayer(8);
    BoxCollider& far = Box("Far", {0, 0, 6});
    RaycastHit hit;
    // This mask has all bits but bit 8 set, so the near box drops out and the ray goes on to the
    // far one behind it.
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, kForward, 100, ~(1 << 8), &hit));
    EXPECT_EQ(hit.collider, &far);
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, kForward, 100, 1 << 8, &hit));
    EXPECT_EQ(hit.collider, &near);
    // No object is on layer 3 yet; the same mask finds the near box once its layer changes below.
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, kForward, 100, 1 << 3));
    near.sceneObject().SetLayer(3);  // read at cast time
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, kForward, 100, 1 << 3, &hit));
    EXPECT_EQ(hit.collider, &near);
}

TEST_F(PhysicsTest, TriggersAreHitAndSwitchedOffCollidersAreNot) {
    BoxCollider& zone = Box("Zone", {0, 0, 3}, Vec3(1.0f), true);
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, kForward, 100, PhysicsWorld::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, &zone);
    zone.SetEnabled(false);
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, kForward));
    // Enabled again first, so that the next miss can come from nothing but the inactive object.
    zone.SetEnabled(true);
    zone.sceneObject().SetActive(false);
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, kForward));
}

TEST_F(PhysicsTest, CollidersMovedSinceTheLastStepAreHitWhereTheyAreNow) {
    BoxCollider& box = Box("Box", {0, 0, 5});
    Steps();
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, kForward));
    box.transform().SetPosition({3, 0, 5});
    // No step has run since the move, so a query that relied on the positions of the last step
    // would still hit here.
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, kForward));
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({3, 0, 0}, kForward, 100, PhysicsWorld::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, &box);
    // A parent's move and a shape change count too.
    SceneObject& parent = world.CreateObject("Parent");
    box.transform().SetParent(&parent.transform());
    // The parent stood at the origin when the box was attached, so this move carries the box from
    // (3, 0, 5) to (3, 10, 5).
    parent.transform().SetPosition({0, 10, 0});
    EXPECT_FALSE(physics().Raycast({3, 0, 0}, kForward));
    EXPECT_TRUE(physics().Raycast({3, 10, 0}, kForward));
    // Growing the depth to 4 brings the near face from 4.5 to 5 - 2 = 3.
    box.SetSize(Vec3(1, 1, 4));
    ASSERT_TRUE(physics().Raycast({3, 10, 0}, kForward, 100, PhysicsWorld::kAllLayers, &hit));
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);
}

TEST_F(PhysicsTest, DegenerateRaysHitNothing) {
    // The box reaches from -5 to 5 on each axis, so a proper ray from z = -20 along z would hit
    // it. Each miss below is therefore due to the zero or NaN argument alone.
    Box("Box", {0, 0, 0}, Vec3(10.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(physics().Raycast({0, 0, -20}, {0, 0, 0}));
    EXPECT_FALSE(physics().Raycast({0, 0, -20}, {nan, 0, 1}));
    EXPECT_FALSE(physics().Raycast({nan, 0, -20}, kForward));
    EXPECT_FALSE(physics().Raycast({0, 0, -20}, kForward, nan));
    EXPECT_TRUE(physics().RaycastAll({0, 0, -20}, {0, 0, 0}).empty());
}

// Both front faces lie at z = 4.5. Creation order settles the tie, so the result does not depend
// on how the colliders are stored.
TEST_F(PhysicsTest, EqualDistancesGoToTheEarlierCollider) {
    BoxCollider& first = Box("First", {0, 0, 5});
    Box("Second", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, kForward, 100, PhysicsWorld::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, &first);
}

// The holder detection of a dragged merge object: 17 columns (x offsets +0.8 down to -0.8) by 8 rows (y offsets 0
// down to -0.7) of parallel rays, counting hits per collider tagged "Holder".
std::map<std::string, int> CountGrid(PhysicsWorld& physics, const Vec3& objectPos, const Vec3& direction,
                                     std::vector<std::string>* firstHitOrder = nullptr) {
    std::map<std::string, int> counts;
    RaycastHit hit;
    for (int col = 0; col < 17; ++col) {
        for (int row = 0; row < 8; ++row) {
            const Vec3 origin(objectPos.x + (0.8f - 0.1f * col), objectPos.y - 0.1f * row, objectPos.z);
            if (!physics.Raycast(origin, glm::normalize(direction), 300, PhysicsWorld::kAllLayers, &hit)) continue;
            const SceneObject& o = hit.collider->sceneObject();
            // A ray counts for the nearest collider or not at all, so an untagged one in front of
            // a holder hides the holder from that ray.
            if (!o.CompareTag("Holder")) continue;
            // A name enters the order list just on its first hit. Columns form the outer loop and
            // run from +x to -x, so a holder further right is listed earlier.
            if (counts[o.name()]++ == 0 && firstHitOrder) firstHitOrder->push_back(o.name());
        }
    }
    return counts;
}

TEST_F(PhysicsTest, RayGridCountsHitsPerHolder) {
    // The dragged object's own collider wraps every ray origin; the rays leave it without hitting it.
    BoxCollider& ring = Box("Ring", {0, 0, 0}, Vec3(2.0f, 2.0f, 0.5f));
    // Columns +0.8 .. +0.3 (6) times all 8 rows; columns -0.1 .. -0.8 (8) times rows 0 .. -0.3 (4).
    BoxCollider& right = Box("Right", {0.625f, -0.25f, 5}, Vec3(0.75f, 1.5f, 1));
    // The edges lie midway between rays, so rounding in the 0.1 steps cannot change a count. This
    // box spans x = -1.0 to -0.05 and y = -0.35 to 0.5, which takes in the column at -0.1 but not
    // the one at 0, and the row at -0.3 but not the one at -0.4.
    BoxCollider& left = Box("Left", {-0.525f, 0.075f, 5}, Vec3(0.95f, 0.85f, 1));
    right.sceneObject().SetTag("Holder");
    left.sceneObject().SetTag("Holder");
    Box("Floor", {0, -5, 5}, Vec3(10, 1, 10));  // hit by nothing here; not a holder anyway

    std::vector<std::string> order;
    auto counts = CountGrid(physics(), {0, 0, 0}, kForward, &order);
    EXPECT_EQ(counts, (std::map<std::string, int>{{"Left", 32}, {"Right", 48}}));
    EXPECT_EQ(order, (std::vector<std::string>{"Right", "Left"}));

    // Dragged 0.1 to the left: x = 0.7 .. 0.3 (5 columns) times 8 rows on the right, x = -0.1 .. -0.9 (9) times
    // 4 rows on the left.
    ring.transform().SetPosition({-0.1f, 0, 0});
    counts = CountGrid(physics(), {-0.1f, 0, 0}, kForward);
    EXPECT_EQ(counts, (std::map<std::string, int>{{"Left", 36}, {"Right", 40}}));
}

}  // namespace
