/*
 * Checks the geometry of world-space shapes: overlap, ray entry, bounds, closest points, and how a
 * collider's sizes become world sizes. Overlaps and rays are tables of hand-worked cases whose
 * shapes the Make helpers fill in directly, with no World involved. The conversion tests instead
 * place transforms in a World and check what WorldShape::From derives from them. Many cases sit
 * just either side of a contact distance, so a small change in the maths flips a result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/WorldShape.h"

using namespace platform;
using platform::phys::WorldShape;

namespace {

// The euler angles are in degrees. Rotation and axes hold the same turn twice and must agree: glm
// stores matrices by column, so r[i] is where local axis i points in the world.
WorldShape MakeBox(Vec3 c, Vec3 half, Vec3 euler = Vec3(0.0f)) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = c;
    s.rotation = math::Euler(euler);
    const glm::mat3 r = glm::mat3_cast(s.rotation);
    for (int i = 0; i < 3; ++i) s.axes[i] = r[i];
    s.halfExtents = half;
    return s;
}

WorldShape MakeSphere(Vec3 c, float r) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = c;
    s.radius = r;
    return s;
}

// A capsule along world y (axis 1) unless turned.
WorldShape MakeCapsule(Vec3 c, float r, float halfSegment, Vec3 euler = Vec3(0.0f)) {
    // Starts as a box for the sake of the rotation and axes; the kind is overwritten next and the
    // half extents stay zero.
    WorldShape s = MakeBox(c, Vec3(0.0f), euler);
    s.kind = ShapeKind::Capsule;
    s.axis = 1;
    s.radius = r;
    // Half the distance between the cap centres, caps not counted: radius 0.5 and halfSegment 1
    // reach 1.5 from the centre.
    s.halfSegment = halfSegment;
    return s;
}

struct OverlapCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits or underscores.
    const char* name;
    WorldShape a, b;
    bool overlap;
};

class Overlaps : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(Overlaps, MatchExpectedAndAreSymmetric) {
    const auto& c = GetParam();
    EXPECT_EQ(WorldShape::Overlap(c.a, c.b), c.overlap);
    EXPECT_EQ(WorldShape::Overlap(c.b, c.a), c.overlap);
}

// Contact counts as overlap: half extents of 0.5 at distance 1 give true. The turned cube meets
// the straight one up to 0.5 + 0.707 = 1.207, which lies between 1.15 and 1.25. The sphere at
// (0.9, 0.9) is sqrt(0.32) = 0.566 from the corner, past its radius of 0.5; at (0.8, 0.8) it is
// 0.424. The capsule over the edge touches up to 0.707 + 0.25 = 0.957. The last capsule's lower
// cap centre is 0.3 * sqrt(3) = 0.52 from the corner.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Overlaps,
    ::testing::Values(
        OverlapCase{"BoxesApart", MakeBox({0, 0, 0}, Vec3(0.5f)), MakeBox({1.01f, 0, 0}, Vec3(0.5f)), false},
        OverlapCase{"BoxesTouching", MakeBox({0, 0, 0}, Vec3(0.5f)), MakeBox({1, 0, 0}, Vec3(0.5f)), true},
        // A cube turned 45 degrees reaches sqrt(0.5) = 0.707 along x.
        OverlapCase{"TurnedBoxCornerIn", MakeBox({0, 0, 0}, Vec3(0.5f)), MakeBox({1.15f, 0, 0}, Vec3(0.5f), {0, 45, 0}), true},
        OverlapCase{"TurnedBoxCornerOut", MakeBox({0, 0, 0}, Vec3(0.5f)), MakeBox({1.25f, 0, 0}, Vec3(0.5f), {0, 45, 0}), false},
        // Edge against edge: only a cross-product axis separates these.
        OverlapCase{"CrossedEdgesApart", MakeBox({0, 0, 0}, Vec3(0.5f), {0, 0, 45}),
                    MakeBox({0, 1.45f, 0}, Vec3(0.5f), {45, 0, 0}), false},
        OverlapCase{"CrossedEdgesTouching", MakeBox({0, 0, 0}, Vec3(0.5f), {0, 0, 45}),
                    MakeBox({0, 1.4f, 0}, Vec3(0.5f), {45, 0, 0}), true},
        // Near a box corner the sphere must reach the corner, not just the face planes.
        OverlapCase{"SphereNearCornerOut", MakeBox({0, 0, 0}, Vec3(0.5f)), MakeSphere({0.9f, 0.9f, 0}, 0.5f), false},
        OverlapCase{"SphereNearCornerIn", MakeBox({0, 0, 0}, Vec3(0.5f)), MakeSphere({0.8f, 0.8f, 0}, 0.5f), true},
        OverlapCase{"SpheresApart", MakeSphere({0, 0, 0}, 1), MakeSphere({0, 2.1f, 0}, 1), false},
        OverlapCase{"SphereInsideSphere", MakeSphere({0, 0, 0}, 3), MakeSphere({0.5f, 0, 0}, 0.2f), true},
        OverlapCase{"SphereBesideCapsuleSide", MakeCapsule({0, 0, 0}, 0.5f, 1), MakeSphere({0.95f, 0.9f, 0}, 0.5f), true},
        OverlapCase{"SphereAboveCapsuleEnd", MakeCapsule({0, 0, 0}, 0.5f, 1), MakeSphere({0.8f, 2.0f, 0}, 0.5f), false},
        OverlapCase{"CrossedCapsules", MakeCapsule({0, 0, 0}, 0.2f, 2), MakeCapsule({0, 0, 0.35f}, 0.2f, 2, {0, 0, 90}), true},
        OverlapCase{"CrossedCapsulesApart", MakeCapsule({0, 0, 0}, 0.2f, 2), MakeCapsule({0, 0, 0.45f}, 0.2f, 2, {0, 0, 90}), false},
        OverlapCase{"ParallelCapsules", MakeCapsule({0, 0, 0}, 0.3f, 1), MakeCapsule({0.59f, 1.5f, 0}, 0.3f, 1), true},
        OverlapCase{"CapsuleThroughBox", MakeBox({0, 0, 0}, Vec3(0.5f)), MakeCapsule({0, 0, 0}, 0.01f, 5), true},
        // Lying along z above a box edge: the closest point is mid-segment, not an end.
        OverlapCase{"CapsuleOverBoxEdgeIn", MakeBox({0, 0, 0}, Vec3(0.5f), {0, 0, 45}),
                    MakeCapsule({0, 0.95f, 0}, 0.25f, 3, {90, 0, 0}), true},
        OverlapCase{"CapsuleOverBoxEdgeOut", MakeBox({0, 0, 0}, Vec3(0.5f), {0, 0, 45}),
                    MakeCapsule({0, 1.0f, 0}, 0.25f, 3, {90, 0, 0}), false},
        OverlapCase{"CapsuleEndNearBoxCorner", MakeBox({0, 0, 0}, Vec3(0.5f)),
                    MakeCapsule({0.8f, 2.8f, 0.8f}, 0.5f, 2), false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RayCase {
    const char* name;
    WorldShape shape;
    Vec3 origin, dir;
    bool hits;
    // Distance and normal are compared only when hits is true; the rays that miss carry 0 and an
    // empty vector.
    float distance;
    Vec3 normal;
};

class Rays : public ::testing::TestWithParam<RayCase> {};

TEST_P(Rays, HitAtTheEntryPoint) {
    const auto& c = GetParam();
    float t = -1;
    Vec3 n(0.0f);
    // The direction is normalised so that t comes out as a world distance. A wrong answer stops
    // the test here, before t and n are compared.
    ASSERT_EQ(c.shape.Raycast(c.origin, glm::normalize(c.dir), 100, t, n), c.hits);
    if (!c.hits) return;
    EXPECT_NEAR(t, c.distance, 1e-4f);
    EXPECT_NEAR(glm::distance(n, c.normal), 0, 1e-4f);
}

// A ray that starts inside a shape counts as a miss. The grazed sphere's centre is 0.6 off the
// ray, so half the chord is sqrt(1 - 0.36) = 0.8 and entry is at 5 - 0.8 = 4.2. The cap ray passes
// 0.3 above the cap centre at y = 1: sqrt(0.25 - 0.09) = 0.4, and the normal is (0, 0.3, -0.4) /
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Rays,
    ::testing::Values(
        RayCase{"BoxFace", MakeBox({0, 0, 5}, Vec3(1)), {0, 0, 0}, {0, 0, 1}, true, 4, {0, 0, -1}},
        // Turned about y, beside its front edge: enters the face whose normal points back and to the right.
        RayCase{"TurnedBoxFace", MakeBox({0, 0, 5}, Vec3(1), {0, 45, 0}), {0.3f, 0, 0}, {0, 0, 1}, true,
                5 - std::sqrt(2.0f) + 0.3f, glm::normalize(Vec3(1, 0, -1))},
        RayCase{"BoxMissedBeside", MakeBox({0, 0, 5}, Vec3(1)), {1.01f, 0, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{"BoxFromInside", MakeBox({0, 0, 0}, Vec3(1)), {0.5f, 0, 0}, {1, 0, 0}, false, 0, {}},
        RayCase{"BoxBehind", MakeBox({0, 0, -5}, Vec3(1)), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{"SphereFront", MakeSphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, true, 4, {0, 0, -1}},
        RayCase{"SphereGrazed", MakeSphere({0, 0.6f, 5}, 1), {0, 0, 0}, {0, 0, 1}, true, 4.2f, {0, -0.6f, -0.8f}},
        RayCase{"SphereFromInside", MakeSphere({0, 0, 0}, 1), {0.2f, 0, 0}, {1, 0, 0}, false, 0, {}},
        RayCase{"CapsuleSide", MakeCapsule({0, 0, 5}, 0.5f, 1), {0, 0.7f, 0}, {0, 0, 1}, true, 4.5f, {0, 0, -1}},
        RayCase{"CapsuleCap", MakeCapsule({0, 0, 5}, 0.5f, 1), {0, 1.3f, 0}, {0, 0, 1}, true, 5 - 0.4f, {0, 0.6f, -0.8f}},
        RayCase{"CapsuleAlongAxis", MakeCapsule({0, 5, 0}, 0.5f, 1), {0, 0, 0}, {0, 1, 0}, true, 3.5f, {0, -1, 0}},
        RayCase{"CapsuleFromInside", MakeCapsule({0, 0, 0}, 0.5f, 1), {0, 0.9f, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{"CapsuleMissedAboveCap", MakeCapsule({0, 0, 5}, 0.5f, 1), {0, 1.51f, 0}, {0, 0, 1}, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class ShapeFromTransform : public ::testing::Test {
protected:
    World world;
    // The reference points into world and must stay good while more objects are created: one test
    // holds three at once.
    Transform& Place(Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0.0f)) {
        Transform& t = world.CreateObject("o").transform();
        t.SetPosition(pos);
        t.SetLocalScale(scale);
        t.SetEulerAngles(euler);
        return t;
    }
};

TEST_F(ShapeFromTransform, ScaleAppliesPerKind) {
    // The negative y scale must not give a negative size: 1 * 3 / 2 = 1.5 along y.
    Transform& t = Place({1, 2, 3}, {2, -3, 4});
    ColliderShape box;
    box.size = {1, 1, 1};
    box.center = {0.5f, 0, 0};
    const WorldShape b = WorldShape::From(box, t);
    EXPECT_TRUE(math::Approximately(b.halfExtents, {1, 1.5f, 2}));
    EXPECT_TRUE(math::Approximately(b.center, {2, 2, 3}));  // the centre offset is scaled too

    ColliderShape sphere;
    sphere.kind = ShapeKind::Sphere;
    sphere.radius = 0.5f;
    // A sphere stays round, so it takes the largest scale: 0.5 * 4 = 2.
    EXPECT_FLOAT_EQ(WorldShape::From(sphere, t).radius, 2.0f);

    ColliderShape capsule;
    capsule.kind = ShapeKind::Capsule;
    capsule.radius = 0.5f;
    capsule.height = 2;
    capsule.axis = 1;
    const WorldShape c = WorldShape::From(capsule, t);
    EXPECT_FLOAT_EQ(c.radius, 2.0f);       // larger of x and z
    EXPECT_FLOAT_EQ(c.halfSegment, 1.0f);  // length 6, minus the caps
    capsule.height = 0.5f;                 // shorter than its caps: a sphere
    // The height scales to 0.5 * 3 = 1.5, less than the 4 of both caps, so the segment stops at 0
    // and not at -1.25.
    EXPECT_FLOAT_EQ(WorldShape::From(capsule, t).halfSegment, 0.0f);
}

// Shapes are scaled by the transform's world scale along its own axes, worked out for only the three numbers they
// need: they must be exactly the transform's own lossyScale, turned and nested as it may be.
TEST_F(ShapeFromTransform, ScaleIsTheTransformsLossyScaleExactly) {
    Transform& root = Place({1, -2, 3}, {1.5f, -0.75f, 3}, {10, 33, -70});
    Transform& mid = Place({0, 0, 0}, {0.3f, 2, -1.25f}, {-45, 12.5f, 200});
    mid.SetParent(&root, false);
    Transform& leaf = Place({0, 0, 0}, {2.5f, 0.125f, 7}, {90, 0, 33});
    leaf.SetParent(&mid, false);
    ColliderShape box;
    box.size = {1, 3, 0.5f};
    ColliderShape sphere;
    sphere.kind = ShapeKind::Sphere;
    sphere.radius = 0.7f;
    for (Transform* t : {&root, &mid, &leaf}) {
        // Sizes use the magnitude of the scale, as root and mid have negative parts. The checks
        // below use EXPECT_EQ, so a result that is merely close to lossyScale fails.
        const Vec3 scale = glm::abs(t->lossyScale());
        const WorldShape b = WorldShape::From(box, *t);
        EXPECT_EQ(b.halfExtents.x, box.size.x * scale.x * 0.5f);
        EXPECT_EQ(b.halfExtents.y, box.size.y * scale.y * 0.5f);
        EXPECT_EQ(b.halfExtents.z, box.size.z * scale.z * 0.5f);
        EXPECT_EQ(WorldShape::From(sphere, *t).radius, sphere.radius * std::max(scale.x, std::max(scale.y, scale.z)));
    }
}

TEST_F(ShapeFromTransform, BoundsCoverTurnedShapes) {
    Transform& t = Place({0, 0, 0}, Vec3(1.0f), {0, 45, 0});
    ColliderShape box;
    box.size = {2, 2, 2};
    const Aabb b = WorldShape::From(box, t).Bounds();
    EXPECT_NEAR(b.max.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.max.y, 1.0f, 1e-5f);
    ColliderShape capsule;
    // Radius and height keep their defaults, which must give a radius of 0.5 and a half segment of
    // 0.5. Only the segment shrinks with the turn, to 0.354 along z; the round cap adds its full
    // 0.5.
    capsule.kind = ShapeKind::Capsule;
    capsule.axis = 0;
    const Aabb c = WorldShape::From(capsule, t).Bounds();
    EXPECT_NEAR(c.max.z, 0.5f * std::sqrt(0.5f) + 0.5f, 1e-5f);
}

TEST(WorldShape, ClosestPointIsOnTheSurfaceOrThePointItself) {
    const WorldShape box = MakeBox({0, 0, 0}, Vec3(1));
    // Outside a box each local coordinate is clamped by itself: 3 to 1, 0.5 unchanged, -4 to -1.
    // For the capsule the nearest segment point comes first, (0, 1, 0) or (0, 0.5, 0), then one
    // radius towards the query.
    EXPECT_TRUE(math::Approximately(box.ClosestPoint({3, 0.5f, -4}), {1, 0.5f, -1}));
    EXPECT_TRUE(math::Approximately(box.ClosestPoint({0.2f, 0.1f, 0}), {0.2f, 0.1f, 0}));
    const WorldShape cap = MakeCapsule({0, 0, 0}, 0.5f, 1);
    EXPECT_TRUE(math::Approximately(cap.ClosestPoint({0, 5, 0}), {0, 1.5f, 0}));
    EXPECT_TRUE(math::Approximately(cap.ClosestPoint({2, 0.5f, 0}), {0.5f, 0.5f, 0}));
}

}  // namespace
