/*
 * Checks how the camera maps between world and screen, which camera counts as the main one, and
 * how virtual cameras drive it. The projection tests compare points worked out by hand on a 540 x
 * 960 screen, whose centre is (270, 480), with y growing upwards and z holding the depth. The
 * virtual camera tests set priorities, poses or targets, run frames and then read the pose the
 * real camera was given.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"

using namespace platform;
using render_test::RenderTest;

namespace {

class CameraTest : public RenderTest {};

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabled) {
    SceneObject& other = world.CreateObject("Other");
    Camera& c2 = other.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), camera);
    // With no tag to decide, the order of enabling does, and the fixture's camera still wins that;
    // it has to be disabled before the other one is chosen.
    camera->sceneObject().SetTag("Untagged");
    EXPECT_EQ(Camera::main(world), camera);  // enabled first
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(world), &c2);
}

TEST_F(CameraTest, CentreOfScreenIsStraightAhead) {
    camera->transform().SetPosition({1, 2, 3});
    camera->transform().SetEulerAngles({20, 30, 0});
    // A point 10 units along the forward axis must land in the centre with depth 10, whatever the
    // rotation.
    Vec3 ahead = camera->transform().position() + camera->transform().forward() * 10.0f;
    Vec3 s = camera->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 270, 1e-2f);
    EXPECT_NEAR(s.y, 480, 1e-2f);
    EXPECT_NEAR(s.z, 10, 1e-4f);
    // Up in the world (for an upright camera) is up on the screen, right is right.
    camera->transform().SetEulerAngles({0, 0, 0});
    Vec3 right = camera->WorldToScreenPoint(camera->transform().position() + Vec3(1, 0, 10));
    Vec3 up = camera->WorldToScreenPoint(camera->transform().position() + Vec3(0, 1, 10));
    EXPECT_GT(right.x, 270);
    EXPECT_GT(up.y, 480);
    // Behind the camera the depth is negative.
    EXPECT_LT(camera->WorldToScreenPoint(camera->transform().position() - Vec3(0, 0, 5)).z, 0);
}

TEST_F(CameraTest, VerticalFieldOfViewSpansTheScreenHeight) {
    camera->fieldOfView = 90;
    // At depth 1 the top edge is at height tan(45) = 1.
    Vec3 s = camera->WorldToScreenPoint({0, 1, 1});
    EXPECT_NEAR(s.y, 960, 1e-2f);
    EXPECT_NEAR(s.x, 270, 1e-2f);
}

TEST_F(CameraTest, AReferenceAspectKeepsTheSidesOfTheViewOnTallerScreens) {
    camera->fieldOfView = 90;
    camera->referenceAspect = 0.5625f;  // the 540 x 960 screen's own
    // With a 90 degree view the half height at depth 1 is 1, and the half width is that times
    // 0.5625.
    const Vec3 edge{0.5625f, 1, 1};     // the top-right corner of the view at depth 1
    Vec3 s = camera->WorldToScreenPoint(edge);
    EXPECT_NEAR(s.x, 540, 1e-2f);
    EXPECT_NEAR(s.y, 960, 1e-2f);
    // A taller screen shows the same width and more above and below; a wider one keeps its vertical view.
    world.screen().Set(540, 1170, {0, 0, 540, 1170});
    s = camera->WorldToScreenPoint(edge);
    EXPECT_NEAR(s.x, 540, 1e-2f);
    EXPECT_LT(s.y, 1170 - 50);
    // The screen's aspect is 540 / 1170 = 0.4615, so the half height at depth 1 grows to 0.5625 /
    // 0.4615 = 1.219, a view of about 101 degrees. The edge point then lands at 585 + 585 / 1.219
    // = 1065, well below the top.
    EXPECT_GT(camera->screenFieldOfView(), 90);
    Vec3 back = camera->ScreenToWorldPoint(Vec3(s.x, s.y, 1));
    EXPECT_NEAR(glm::distance(back, edge), 0, 1e-4f);
    world.screen().Set(768, 1024, {0, 0, 768, 1024});
    // 768 / 1024 = 0.75 is wider than the reference, so the field of view stays as set and height
    // 1 is again the top edge.
    EXPECT_FLOAT_EQ(camera->screenFieldOfView(), 90);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 1, 1}).y, 1024, 1e-2f);
}

struct ScreenPoint {
    float x, y, depth;
};

class CameraRoundTrip : public CameraTest, public testing::WithParamInterface<ScreenPoint> {};

TEST_P(CameraRoundTrip, ScreenToWorldAndBack) {
    camera->transform().SetPosition({3, 8, -12});
    camera->transform().SetEulerAngles({35, -20, 5});
    camera->fieldOfView = 55;
    ScreenPoint p = GetParam();
    Vec3 w = camera->ScreenToWorldPoint(Vec3(p.x, p.y, p.depth));
    Vec3 s = camera->WorldToScreenPoint(w);
    EXPECT_NEAR(s.x, p.x, 1e-2f);
    EXPECT_NEAR(s.y, p.y, 1e-2f);
    EXPECT_NEAR(s.z, p.depth, 1e-3f);
    // The ray through the point passes through the world point, starting on the near plane.
    Ray r = camera->ScreenPointToRay(Vec2(p.x, p.y));
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
    Vec3 toPoint = w - r.origin;
    // The direction has length 1, so the cross product's length is the distance from the point to
    // the ray. The tolerance grows with the distance, as rounding errors do.
    EXPECT_NEAR(glm::length(glm::cross(toPoint, r.direction)), 0.0f, 1e-3f * glm::length(toPoint));
    // The cross product is also zero for a ray pointing the opposite way; this rules that out.
    EXPECT_GT(glm::dot(toPoint, r.direction), 0);
    // The near distance is measured along the forward axis: a ray off the centre starts farther
    // than that from the camera's position.
    EXPECT_NEAR(glm::dot(r.origin - camera->transform().position(), camera->transform().forward()),
                camera->nearClipPlane, 1e-4f);
}

// The centre, two opposite corners, a fractional pixel and a point near the lower right, at depths
// from 1 to 300.
INSTANTIATE_TEST_SUITE_P(Points, CameraRoundTrip,
                         testing::Values(ScreenPoint{270, 480, 10}, ScreenPoint{0, 0, 1}, ScreenPoint{540, 960, 50},
                                         ScreenPoint{13.5f, 900, 7}, ScreenPoint{500, 20, 300}));

// Virtual cameras

class VirtualCameraTest : public RenderTest {
protected:
    // Components are enabled in the order they are made here, so the order of the calls decides
    // ties between equal priorities.
    VirtualCamera& MakeVcam(const char* name, int priority, Vec3 pos) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(pos);
        VirtualCamera& v = o.AddComponent<VirtualCamera>();
        v.priority = priority;
        return v;
    }
};

TEST_F(VirtualCameraTest, HighestPriorityIsLiveAndTiesGoToTheLastEnabled) {
    VirtualCamera& a = MakeVcam("A", 10, {0, 0, 0});
    VirtualCamera& b = MakeVcam("B", 12, {5, 0, 0});
    Frames(1);
    EXPECT_EQ(camera->liveVirtualCamera(), &b);
    EXPECT_TRUE(math::Approximately(camera->transform().position(), Vec3(5, 0, 0)));  // first live one: a cut
    a.priority = 12;  // a tie: b was enabled later
    Frames(1);
    EXPECT_EQ(camera->liveVirtualCamera(), &b);
    // Switching off and on moves a to the end of the enabling order while both priorities stay at
    // 12.
    a.SetEnabled(false);
    a.SetEnabled(true);  // now a is the most recently enabled
    Frames(1);
    EXPECT_EQ(camera->liveVirtualCamera(), &a);
    // Priority comes first: 13 beats 12 although a was enabled later.
    b.priority = 13;
    Frames(1);
    EXPECT_EQ(camera->liveVirtualCamera(), &b);
    b.SetEnabled(false);
    a.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(camera->liveVirtualCamera(), nullptr);
}

TEST_F(VirtualCameraTest, FollowsTargetWithOffsetAndLooksAtIt) {
    SceneObject& target = world.CreateObject("Runner");
    VirtualCamera& v = MakeVcam("Follow", 10, {0, 0, 0});
    v.follow = Ref<Transform>(&target.transform());
    v.lookAt = Ref<Transform>(&target.transform());
    v.followOffset = {0, 6, -8};
    for (int i = 0; i < 5; ++i) {
        // The target moves before the frame runs, so the camera has to catch up within that same
        // frame, with no lag.
        target.transform().SetPosition({float(i), 0, float(i) * 3});
        Frames(1);
        Vec3 expect = target.transform().position() + Vec3(0, 6, -8);
        EXPECT_TRUE(math::Approximately(camera->transform().position(), expect)) << i;
        EXPECT_TRUE(math::Approximately(v.transform().position(), expect));
        // Looking at the target: it sits in the centre of the screen.
        Vec3 s = camera->WorldToScreenPoint(target.transform().position());
        EXPECT_NEAR(s.x, 270, 1e-2f);
        EXPECT_NEAR(s.y, 480, 1e-2f);
    }
    // Clearing the follow leaves the virtual camera where it was put.
    v.follow.Reset();
    v.lookAt.Reset();
    v.transform().SetPosition({62.8f, 22, -25});
    Frames(1);
    EXPECT_TRUE(math::Approximately(camera->transform().position(), Vec3(62.8f, 22, -25)));
}

TEST_F(VirtualCameraTest, ChangingTheLiveCameraBlendsWithEaseInOut) {
    camera->blendTime = 0.5f;
    VirtualCamera& a = MakeVcam("A", 10, {0, 0, 0});
    VirtualCamera& b = MakeVcam("B", 5, {10, 0, 0});
    // Turned as well as moved, so that the blend of the rotation is checked too.
    b.transform().SetEulerAngles({0, 90, 0});
    Frames(1);
    EXPECT_TRUE(math::Approximately(camera->transform().position(), Vec3(0, 0, 0)));
    b.priority = 11;
    // A blend of 0.5 s takes ten of these steps: xs[0] is its start, xs[5] the middle and xs[10]
    // the end.
    const float dt = 0.05f;
    std::vector<float> xs;
    for (int i = 0; i < 12; ++i) {
        Frames(1, dt);
        xs.push_back(camera->transform().position().x);
    }
    // Frame of the switch shows the old pose, then 0.05 s steps: eased, so slow, fast, slow.
    EXPECT_NEAR(xs[0], 0, 1e-4f);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1] - 1e-5f);
    float half = xs[5];  // 0.25 s in
    // The easing is symmetric, so half the time gives half the way: 5 of 10.
    EXPECT_NEAR(half, 5, 1e-3f);
    // After a tenth of the time a linear blend would be at 1.
    EXPECT_LT(xs[1], 10 * 0.1f);               // slower than linear at the start
    EXPECT_GT(xs[5] - xs[4], xs[1] - xs[0]);
    EXPECT_GT(xs[5] - xs[4], xs[10] - xs[9]);
    EXPECT_NEAR(xs[10], 10, 1e-4f);
    EXPECT_FALSE(camera->isBlending());
    EXPECT_NEAR(math::Angle(camera->transform().rotation(), b.transform().rotation()), 0, 1e-2f);
    (void)a;
}

TEST_F(VirtualCameraTest, ZeroBlendTimeCuts) {
    camera->blendTime = 0;
    MakeVcam("A", 10, {0, 0, 0});
    VirtualCamera& b = MakeVcam("B", 5, {10, 0, 0});
    Frames(1);
    b.priority = 20;
    Frames(1);
    EXPECT_TRUE(math::Approximately(camera->transform().position(), Vec3(10, 0, 0)));
}

TEST_F(VirtualCameraTest, DestroyingTheLiveCameraBlendsToTheNext) {
    VirtualCamera& a = MakeVcam("A", 10, {0, 0, 0});
    VirtualCamera& b = MakeVcam("B", 20, {4, 0, 0});
    Frames(1);
    world.Destroy(b.sceneObject());
    Frames(2);  // gone at the end of the first
    EXPECT_EQ(camera->liveVirtualCamera(), &a);
    // The first frame removes b and the second picks a, so the blend has only begun here; the 40
    // frames below let it finish.
    EXPECT_TRUE(camera->isBlending());
    Frames(40);
    EXPECT_TRUE(math::Approximately(camera->transform().position(), Vec3(0, 0, 0)));
}

TEST_F(VirtualCameraTest, DampedFollowClosesTheGapGradually) {
    SceneObject& target = world.CreateObject("T");
    VirtualCamera& v = MakeVcam("V", 10, {0, 0, 0});
    v.follow = Ref<Transform>(&target.transform());
    v.followDamping = 0.5f;
    target.transform().SetPosition({10, 0, 0});
    Frames(1);
    float x1 = camera->transform().position().x;
    // Without damping the first frame would land on 10 at once; with it only part of the gap is
    // closed.
    EXPECT_GT(x1, 0);
    EXPECT_LT(x1, 10);
    Frames(120);
    EXPECT_NEAR(camera->transform().position().x, 10, 1e-2f);
}

}  // namespace
