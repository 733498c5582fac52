// Splines measured by length, and the follower that rides them.
#include <cmath>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Spline.h"
#include "platform/motion/SplineFollower.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {

// Starts on +z at i = 0 and turns towards +x, so with 16 points the fifth is (radius, 0, 0) and
// the ninth (0, 0, -radius). The start is not repeated at the end: the closing segment is left to
// the spline's closed flag.
std::vector<Vec3> Circle(float radius, int points) {
    std::vector<Vec3> out;
    for (int i = 0; i < points; ++i) {
        const float a = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(points);
        out.emplace_back(radius * std::sin(a), 0.0f, radius * std::cos(a));
    }
    return out;
}

class SplineTest : public testing_support::WorldTest {
protected:
    Spline& MakeSpline(std::vector<Vec3> points, bool closed) {
        Spline& s = world.CreateObject("spline").AddComponent<Spline>();
        s.SetPoints(std::move(points), closed);
        return s;
    }
    // Sets only the spline and the speed. The follower is not on the spline until a frame runs or
    // SetPercent is called, so tests do one of these before they read its position.
    SplineFollower& MakeFollower(Spline& s, float speed) {
        SplineFollower& f = world.CreateObject("rider").AddComponent<SplineFollower>();
        f.spline = &s;
        f.followSpeed = speed;
        return f;
    }
};

TEST_F(SplineTest, StraightSplineIsMeasuredInWorldUnits) {
    Spline& s = MakeSpline({{0, 0, 0}, {10, 0, 0}}, false);
    EXPECT_NEAR(s.Length(), 10.0f, 1e-4f);
    const Vec3 p = s.EvaluatePosition(0.3f);
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);
    EXPECT_NEAR(glm::length(s.EvaluateTangent(0.3f) - Vec3(1, 0, 0)), 0.0f, 1e-5f);
    // Only the nearest point on the spline counts: (3, 5, -2) drops onto (3, 0, 0), which is 3 /
    // 10 of the length. The next two points lie beyond the ends and clamp to 0 and 1.
    EXPECT_NEAR(s.Project({3, 5, -2}), 0.3f, 1e-4f);
    EXPECT_NEAR(s.Project({-4, 0, 0}), 0.0f, 1e-6f);
    EXPECT_NEAR(s.Project({40, 0, 0}), 1.0f, 1e-6f);
    // Scaling the spline's object scales its length.
    s.transform().SetLocalScale(2.0f);
    // The length was already read before the scaling, so a measurement kept from then would still
    // say 10 here.
    EXPECT_NEAR(s.Length(), 20.0f, 1e-3f);
    EXPECT_NEAR(s.EvaluatePosition(0.5f).x, 10.0f, 1e-3f);
}

TEST_F(SplineTest, CurvePassesThroughItsPointsAndPercentIsByLength) {
    // Uneven spacing: equal percents must still be equal distances.
    Spline& s = MakeSpline({{0, 0, 0}, {1, 0, 0}, {1, 0, 9}, {5, 0, 9}}, false);
    const float total = s.Length();
    // The straight legs add up to 1 + 9 + 4 = 14, and a curve through the same points that bends
    // at all is longer.
    ASSERT_GT(total, 14.0f);
    float measured = 0;
    Vec3 prev = s.EvaluatePosition(0);
    std::vector<float> steps;
    for (int i = 1; i <= 100; ++i) {
        const Vec3 p = s.EvaluatePosition(static_cast<float>(i) / 100.0f);
        steps.push_back(glm::length(p - prev));
        measured += steps.back();
        prev = p;
    }
    // The steps are chords and cut a little off each bend, so their sum may fall slightly short of
    // the true length.
    EXPECT_NEAR(measured, total, total * 0.005f);
    // If percent followed the points instead of the length, each leg would take a third of the
    // range, and steps on the 9-unit leg would be about nine times those on the 1-unit leg.
    for (float d : steps) EXPECT_NEAR(d, total / 100.0f, total / 100.0f * 0.05f);
    EXPECT_NEAR(glm::length(s.EvaluatePosition(1) - Vec3(5, 0, 9)), 0.0f, 1e-4f);
    bool passesCorner = false;
    // One step of 0.0005 is about 0.007 units on a length near 14, finer than the 0.02 radius, so
    // the loop cannot jump over the corner.
    for (float p = 0; p <= 1; p += 0.0005f)
        if (glm::length(s.EvaluatePosition(p) - Vec3(1, 0, 9)) < 0.02f) passesCorner = true;
    EXPECT_TRUE(passesCorner);
}

TEST_F(SplineTest, ClosedCircleIsAboutItsCircumferenceAndProjects) {
    Spline& s = MakeSpline(Circle(10, 16), true);
    // The allowance is about 0.31 around 62.83. Sixteen straight chords would give only about
    // 62.43, so the curve has to bulge out between its points to pass.
    EXPECT_NEAR(s.Length(), 2.0f * math::kPi * 10.0f, 2.0f * math::kPi * 10.0f * 0.005f);
    EXPECT_NEAR(glm::length(s.EvaluatePosition(0.25f) - Vec3(10, 0, 0)), 0.0f, 0.05f);
    // Height and distance from the ring drop out: the nearest point is (0, 0, -10), half a lap
    // from the start on +z.
    EXPECT_NEAR(s.Project({0, 3, -12}), 0.5f, 1e-3f);
    // Percents wrap on a closed spline.
    EXPECT_NEAR(glm::length(s.EvaluatePosition(1.25f) - s.EvaluatePosition(0.25f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(s.EvaluatePosition(-0.75f) - s.EvaluatePosition(0.25f)), 0.0f, 1e-4f);
}

TEST_F(SplineTest, FollowerCoversSpeedTimesTimeAlongTheSpline) {
    Spline& s = MakeSpline(Circle(10, 16), true);
    SplineFollower& f = MakeFollower(s, 5.0f);
    Frames(120);  // 2 s
    EXPECT_NEAR(f.percent() * s.Length(), 10.0f, 0.1f);
    Frames(240);  // 6 s in all: 30 units
    // 30 units are less than one lap of about 62.8, so percent has not wrapped and still gives the
    // whole distance covered.
    const float covered = f.percent() * s.Length();
    EXPECT_NEAR(covered, 30.0f, 0.3f);
    EXPECT_NEAR(glm::length(f.transform().position() - s.EvaluatePosition(f.percent())), 0.0f, 1e-4f);
    // Facing along the spline.
    EXPECT_NEAR(glm::dot(f.transform().forward(), s.EvaluateTangent(f.percent())), 1.0f, 1e-4f);
}

TEST_F(SplineTest, PercentSetMidRunMovesAtOnceAndRunsOnFromThere) {
    Spline& s = MakeSpline({{0, 0, 0}, {0, 0, 100}}, false);
    SplineFollower& f = MakeFollower(s, 6.0f);
    Frames(60);
    EXPECT_NEAR(f.percent(), 0.06f, 1e-4f);
    f.SetPercent(0.5f);
    // No frame runs between SetPercent and this check: the call itself has to place the object.
    EXPECT_NEAR(f.transform().position().z, 50.0f, 1e-3f);
    Frames(30);
    // Half a second at 6 units per second is 3 units, or 0.03 of the 100-unit spline, added to the
    // 0.5 that was set.
    EXPECT_NEAR(f.percent(), 0.53f, 1e-4f);
    EXPECT_NEAR(f.transform().position().z, 53.0f, 1e-2f);
}

TEST_F(SplineTest, ClosedSplineWrapsBothWays) {
    Spline& s = MakeSpline(Circle(10, 16), true);
    const float length = s.Length();
    SplineFollower& f = MakeFollower(s, length);  // one lap per second
    Frames(75);                                   // 1.25 laps
    EXPECT_NEAR(f.percent(), 0.25f, 1e-3f);
    f.followSpeed = -length;
    Frames(45);  // back 0.75 laps: through 0 to 0.5
    // 0.25 - 0.75 is -0.5, which wraps to 0.5. A closed spline keeps percent in the range from 0
    // up to but not including 1, whichever way it is ridden.
    EXPECT_NEAR(f.percent(), 0.5f, 1e-3f);
    EXPECT_GE(f.percent(), 0.0f);
    EXPECT_LT(f.percent(), 1.0f);
}

// 12 / 10 gives a raw percent of 1.2: Stop clamps it to 1, while Loop carries the 0.2 past the end
// over into the next run.
struct EndCase {
    const char* name;
    SplineFollower::EndBehaviour behaviour;
    float percentAfter;  // 12 units into a 10-unit spline
};

class OpenSplineEnd : public SplineTest, public testing::WithParamInterface<EndCase> {};

TEST_P(OpenSplineEnd, StopsOrStartsOver) {
    const EndCase& c = GetParam();
    Spline& s = MakeSpline({{0, 0, 0}, {10, 0, 0}}, false);
    SplineFollower& f = MakeFollower(s, 4.0f);
    f.endBehaviour = c.behaviour;
    Frames(180);  // 3 s: 12 units
    EXPECT_NEAR(f.percent(), c.percentAfter, 1e-3f);
    EXPECT_NEAR(f.transform().position().x, 10.0f * c.percentAfter, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Behaviours, OpenSplineEnd,
                         testing::Values(EndCase{"Stop", SplineFollower::EndBehaviour::Stop, 1.0f},
                                         EndCase{"Loop", SplineFollower::EndBehaviour::Loop, 0.2f}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(SplineTest, StopAtTheStartWhenRunningBackwards) {
    Spline& s = MakeSpline({{0, 0, 0}, {10, 0, 0}}, false);
    SplineFollower& f = MakeFollower(s, -5.0f);
    f.SetPercent(0.2f);
    Frames(60);
    // Starting 2 units in and running back 5 overshoots the start by 3. The clamp gives exactly 0,
    // so no tolerance is needed.
    EXPECT_EQ(f.percent(), 0.0f);
    // Still facing along increasing percent unless told otherwise.
    EXPECT_NEAR(glm::length(f.transform().forward() - Vec3(1, 0, 0)), 0.0f, 1e-5f);
    // The follower already stands at the start, but followSpeed is still -5, and that is enough to
    // turn it round. Place applies the new facing without a frame.
    f.faceTravelDirection = true;
    f.Place();
    EXPECT_NEAR(glm::length(f.transform().forward() - Vec3(-1, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(SplineTest, OffsetIsInTheFollowersFrame) {
    Spline& s = MakeSpline({{0, 0, 0}, {10, 0, 0}}, false);
    SplineFollower& f = MakeFollower(s, 0.0f);
    f.offset = {1, 2, 0};  // one unit to the right of travel along +x is -z
    f.SetPercent(0.5f);
    // The offset's x goes along the follower's right, here -z, and its y goes up: (5, 0, 0)
    // becomes (5, 2, -1).
    EXPECT_NEAR(glm::length(f.transform().position() - Vec3(5, 2, -1)), 0.0f, 1e-4f);
}

TEST_F(SplineTest, FollowingOffOrNoSplineLeavesTheObjectAlone) {
    Spline& s = MakeSpline({{0, 0, 0}, {10, 0, 0}}, false);
    SplineFollower& f = MakeFollower(s, 5.0f);
    f.follow = false;
    Frames(1);
    // Set after a frame has run, so a follower that still wrote its position with follow off would
    // overwrite it in the next 30 frames.
    f.transform().SetPosition({3, 3, 3});
    Frames(30);
    EXPECT_EQ(f.percent(), 0.0f);
    EXPECT_EQ(f.transform().position(), Vec3(3, 3, 3));

    SplineFollower& lone = world.CreateObject("lone").AddComponent<SplineFollower>();
    lone.followSpeed = 5;
    // Without a spline the percent is still stored, but there is nothing to place the object on,
    // so it stays at the origin.
    lone.SetPercent(0.4f);
    Frames(10);
    EXPECT_EQ(lone.percent(), 0.4f);
    EXPECT_EQ(lone.transform().position(), Vec3(0));
}

TEST_F(SplineTest, DegenerateSplinesDoNotMoveTheFollower) {
    Spline& empty = MakeSpline({}, false);
    // One point has no length even when closed, so no speed can be turned into percent along it.
    Spline& single = MakeSpline({{2, 0, 0}}, true);
    EXPECT_EQ(empty.Length(), 0.0f);
    EXPECT_EQ(single.Length(), 0.0f);
    SplineFollower& f = MakeFollower(single, 5.0f);
    Frames(10);
    EXPECT_EQ(f.percent(), 0.0f);
    // Percent stays at 0, yet the follower is still put on the single point rather than left at
    // the origin.
    EXPECT_EQ(f.transform().position(), Vec3(2, 0, 0));
    EXPECT_EQ(empty.Project({1, 1, 1}), 0.0f);
}

TEST_F(SplineTest, SplineDestroyedUnderTheFollower) {
    Spline& s = MakeSpline({{0, 0, 0}, {10, 0, 0}}, false);
    SplineFollower& f = MakeFollower(s, 5.0f);
    Frames(6);
    // The reference s must not be used after this. The test leaves f.spline as it is, so the
    // follower has to notice the loss by itself, both in its frames and in SetPercent.
    world.DestroyImmediate(s.sceneObject());
    const Vec3 at = f.transform().position();
    Frames(6);
    EXPECT_EQ(f.transform().position(), at);
    f.SetPercent(0.9f);
    EXPECT_EQ(f.transform().position(), at);
}

// A follower looks itself up near where it was the frame before; wherever it goes (wrapping, reversing, jumping
// several samples a frame, its spline's points or its spline changed under it) it must land exactly where a fresh
// look-up puts it.
void ExpectPlacedAsLookedUp(const SplineFollower& f, const Spline& s) {
    const Vec3 at = f.transform().position();
    const Vec3 expected = s.EvaluatePosition(f.percent());
    // Compared exactly, axis by axis: a look-up that began from the wrong table entry could come
    // out close enough to pass a tolerance. The follower must have no offset and must have been
    // placed since the spline last changed.
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
    EXPECT_EQ(at.z, expected.z);
}

TEST_F(SplineTest, FollowerLandsWhereAFreshLookUpDoes) {
    Spline& s = MakeSpline(Circle(10, 16), true);
    SplineFollower& f = MakeFollower(s, 7.0f);
    // On a lap of about 62.8 units, 400 covers roughly 6.7 units a frame and -900 a quarter of a
    // lap, so the remembered place is far off, while 0.5 hardly moves. The sign changes reverse
    // the ride between runs.
    const float speeds[] = {7.0f, -7.0f, 400.0f, -900.0f, 0.5f};
    for (float speed : speeds) {
        f.followSpeed = speed;
        for (int i = 0; i < 90; ++i) {
            Frames(1);
            ExpectPlacedAsLookedUp(f, s);
        }
    }
    // Fewer points: the table shrinks below where the follower was.
    f.followSpeed = 3.0f;
    // The percent reached on the circle carries over to this open spline, and the follower is not
    // told that its points changed.
    s.SetPoints({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}}, false);
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        ExpectPlacedAsLookedUp(f, s);
    }
    // Another spline altogether, moved while ridden.
    Spline& other = MakeSpline(Circle(3, 5), true);
    f.spline = &other;
    for (int i = 0; i < 30; ++i) {
        // Moved before the frame runs, so the follower must use the spline's new place in that
        // same frame and not positions worked out earlier.
        other.transform().SetPosition({0, 0, static_cast<float>(i)});
        Frames(1);
        ExpectPlacedAsLookedUp(f, other);
    }
}

TEST(SplineRegistry, BothComponentsAreRegisteredByName) {
    EXPECT_NE(ComponentRegistry::Find("Spline"), nullptr);
    const auto* follower = ComponentRegistry::Find("SplineFollower");
    ASSERT_NE(follower, nullptr);
    // Tested as a bit, so the follower may be registered for other steps as well.
    EXPECT_TRUE(follower->steps & Component::kUpdate);
}

}  // namespace
