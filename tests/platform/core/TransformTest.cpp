/*
 * Tests the rotation helpers and the transform hierarchy built on them. The math checks fix the
 * conventions: left-handed axes, Euler angles in degrees and their order. The transform checks
 * then rely on these to predict world and local poses through a parent that is moved, turned and
 * scaled. The last ones cover what parenting means for activity, cycles and lookup by path.
 */
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {
void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
class TransformTest : public testing_support::WorldTest {};
}  // namespace

TEST(MathTest, EulerAppliesZThenXThenY) {
    // Y 90 turns forward to right; X 90 turns forward to down (left-handed, Y up).
    ExpectVec(math::Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    ExpectVec(math::Euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));
    // Z first, then X, then Y.
    Quat q = math::Euler(30, 60, 45);
    // A quaternion product acts from right to left, so the Z turn on the right is applied first.
    Quat manual = math::AngleAxis(60, {0, 1, 0}) * math::AngleAxis(30, {1, 0, 0}) * math::AngleAxis(45, {0, 0, 1});
    // Compared by angle, not by component, since q and -q are the same rotation.
    EXPECT_LT(math::Angle(q, manual), 1e-3f);
}

TEST(MathTest, EulerReadBackIsInZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    // X is read back within 90 degrees of level, so a steeper pitch comes out as another triple
    // for the same rotation. -200 is 160, which equals a pitch of 20 with 180 added to Y and Z: 90
    // becomes 270.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{-90, 0, 0}, {270, 0, 0}}, {{10, 20, 30}, {10, 20, 30}},
        {{0, -45, 0}, {0, 315, 0}},     {{0, 0, 370}, {0, 0, 10}},  {{-200, 90, 90}, {20, 270, 270}},
    };
    for (const Case& c : cases) ExpectVec(math::ToEuler(math::Euler(c.in)), c.out, 2e-3f);
}

TEST(MathTest, VectorEqualityUsesSquaredDistance) {
    // The gap of 1e-6 squares to 1e-12 and passes; 1e-4 squares to 1e-8 and does not.
    EXPECT_TRUE(math::Approximately(Vec3(1, 2, 3), Vec3(1, 2, 3.000001f)));
    EXPECT_FALSE(math::Approximately(Vec3(1, 2, 3), Vec3(1, 2, 3.0001f)));
    EXPECT_TRUE(Color(1, 0, 0, 1) == Color(1, 0, 0, 1));
    EXPECT_FALSE(Color(1, 0, 0, 1) == Color(1, 0, 0, 0.99f));
}

TEST_F(TransformTest, WorldPoseThroughParents) {
    auto& p = world.CreateObject("p");
    auto& c = world.CreateObject("c", &p.transform());
    p.transform().SetPosition({10, 0, 0});
    p.transform().SetEulerAngles({0, 90, 0});
    p.transform().SetLocalScale(2);
    c.transform().SetLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0,0,1) becomes (0,0,2), then (2,0,0), then (12,0,0).
    ExpectVec(c.transform().position(), {12, 0, 0});
    ExpectVec(p.transform().TransformPoint({0, 1, 1}), {12, 2, 0});
    ExpectVec(p.transform().InverseTransformPoint({12, 2, 0}), {0, 1, 1});
    // A direction takes the parent's turn but not its scale, so its length stays 1.
    ExpectVec(c.transform().forward(), {1, 0, 0});
    // Moving the parent moves the child (cache invalidation).
    p.transform().SetPosition({0, 5, 0});
    ExpectVec(c.transform().position(), {2, 5, 0});
}

TEST_F(TransformTest, SetParentKeepsOrDropsTheWorldPose) {
    auto& p = world.CreateObject("p");
    p.transform().SetPosition({0, 0, 10});
    p.transform().SetEulerAngles({0, 180, 0});
    auto& a = world.CreateObject("a");
    a.transform().SetPosition({1, 2, 3});
    a.transform().SetParent(&p.transform(), true);
    ExpectVec(a.transform().position(), {1, 2, 3});
    // The offset from the parent is (1,2,-7), and undoing the half turn about Y flips x and z.
    ExpectVec(a.transform().localPosition(), {-1, 2, 7});

    auto& b = world.CreateObject("b");
    b.transform().SetPosition({1, 2, 3});
    b.transform().SetParent(&p.transform(), false);
    ExpectVec(b.transform().localPosition(), {1, 2, 3});
    // The local values are kept and now read in the parent's space: (-1,2,-3) after the turn, plus
    // 10 in z.
    ExpectVec(b.transform().position(), {-1, 2, 7});

    // Without the second argument the world pose is kept.
    a.transform().SetParent(nullptr);
    ExpectVec(a.transform().position(), {1, 2, 3});
    EXPECT_EQ(p.transform().childCount(), 1u);
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivates) {
    auto& p = world.CreateObject("p");
    p.SetActive(false);
    auto& c = world.CreateObject("c");
    c.transform().SetParent(&p.transform());
    EXPECT_FALSE(c.activeInHierarchy());
    c.transform().SetParent(nullptr);
    // c's own flag was never changed, so leaving the inactive parent is enough to bring it back.
    EXPECT_TRUE(c.activeInHierarchy());
}

TEST_F(TransformTest, CannotParentToOwnDescendant) {
    auto& p = world.CreateObject("p");
    auto& c = world.CreateObject("c", &p.transform());
    // Would close a loop that a walk up the parents could never leave; the call is refused and
    // both links stay as they were.
    p.transform().SetParent(&c.transform());
    EXPECT_EQ(p.transform().parent(), nullptr);
    EXPECT_EQ(c.transform().parent(), &p.transform());
}

TEST_F(TransformTest, FindByPath) {
    auto& p = world.CreateObject("Canvas");
    auto& a = world.CreateObject("StartPanel", &p.transform());
    auto& b = world.CreateObject("StartArea", &a.transform());
    // The path starts below the searched transform, so "Canvas" is not part of it.
    EXPECT_EQ(p.transform().Find("StartPanel/StartArea"), &b.transform());
    EXPECT_EQ(p.transform().Find("StartPanel/Missing"), nullptr);
}
