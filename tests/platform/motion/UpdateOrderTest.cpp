// Within a frame tweens play in the order they were started: a later one sees what earlier ones wrote, and game
// code run by a tween sees every tween before it played and none after it.
#include <vector>

#include "MotionFixture.h"
#include "platform/core/Log.h"

using namespace platform;
using namespace motion_test;

namespace {

TEST_F(MotionTest, LaterTweensOnTheSameTargetBuildOnEarlierOnes) {
    // Playing frames, many times over so that they are not the first or last of the pass.
    std::vector<Transform*> targets;
    for (int i = 0; i < 100; ++i) {
        Transform& t = world.CreateObject("t").transform();
        Tweens::LocalMove(t, {8, 8, 8}, 1).SetEase(Ease::Linear);
        Tweens::LocalMoveX(t, 16, 1).SetEase(Ease::Linear);  // replaces x after the move above
        Tweens::LocalMoveY(t, -8, 1).SetEase(Ease::Linear);  // then y
        Tweens::ScaleX(t, 5, 1).SetEase(Ease::Linear);
        Tweens::Scale(t, 3.0f, 1).SetEase(Ease::Linear);  // the whole scale, after the x above
        targets.push_back(&t);
    }
    // Each starts from what the ones before it wrote in the first frame: x from 1, y from 1, the scale from x 1.5.
    Steps(3);
    for (Transform* t : targets) {
        EXPECT_EQ(t->localPosition(), Vec3(6.625f, -2.375f, 3));
        EXPECT_EQ(t->localScale(), Vec3(2.0625f, 1.75f, 1.75f));
    }
}

TEST_F(MotionTest, AChildMovedInWorldSpaceUnderATurningParentUsesTheParentOfThatMoment) {
    auto& parent = world.CreateObject("parent");
    Transform& after = world.CreateObject("after", &parent.transform()).transform();
    after.SetLocalPosition({4, 0, 0});
    Transform& before = world.CreateObject("before", &parent.transform()).transform();
    before.SetLocalPosition({4, 0, 0});
    // One frame late, so that both children start from (4, 0, 0) before the parent turns.
    Tweens::Move(before, {0, 2, 0}, 1).SetEase(Ease::Linear).SetDelay(kStep);
    Tweens::LocalRotate(parent.transform(), {0, 90, 0}, 1).SetEase(Ease::Linear).SetDelay(kStep);
    Tweens::Move(after, {0, 2, 0}, 1).SetEase(Ease::Linear).SetDelay(kStep);
    for (int step = 1; step <= 9; ++step) {
        const Quat turnedBefore = parent.transform().rotation();
        Steps(1);
        const float e = step == 1 ? 0.0f : (step - 1) / 8.0f;
        const Vec3 placed = Vec3(4, 0, 0) * (1.0f - e) + Vec3(0, 2, 0) * e;
        // Placed after the parent turned: exactly where it was sent.
        ExpectVec(after.position(), placed, 1e-5f);
        // Placed before: the parent's turn of this frame carries it along.
        ExpectVec(before.position(), parent.transform().rotation() * (glm::inverse(turnedBefore) * placed), 1e-5f);
    }
}

TEST_F(MotionTest, GameCodeOfATweenSeesEarlierTweensPlayedAndLaterOnesNot) {
    Transform& a = world.CreateObject("a").transform();
    Transform& b = world.CreateObject("b").transform();
    Transform& c = world.CreateObject("c").transform();
    Tweens::MoveX(a, 8, 1).SetEase(Ease::Linear);
    Tweens::LocalRotate(c, {0, 90, 0}, 1).SetEase(Ease::Linear);
    float seenA = -1, seenB = -1, seenUpdateA = -1;
    Quat seenC;
    Tweens::Float(host, 0, 1, 1, [&](float) {
        seenA = a.position().x;
        seenB = b.position().x;
        seenC = c.localRotation();
    });
    Tweens::MoveX(b, 8, 1).SetEase(Ease::Linear).OnUpdate([&] { seenUpdateA = a.position().x; });
    Steps(2);
    EXPECT_FLOAT_EQ(seenA, 2.0f);
    EXPECT_FLOAT_EQ(seenB, 1.0f);  // b plays after the value tween
    EXPECT_EQ(seenC, c.localRotation());
    EXPECT_FLOAT_EQ(seenUpdateA, 2.0f);
}

TEST_F(MotionTest, GameCodeOfATweenCanStopLaterTweensBeforeTheyPlay) {
    Transform& a = world.CreateObject("a").transform();
    Transform& b = world.CreateObject("b").transform();
    Transform& c = world.CreateObject("c").transform();
    Tween later, paused;
    Tweens::MoveX(a, 8, 1).SetEase(Ease::Linear);
    bool stopped = false;
    Tweens::Float(host, 0, 1, 1, [&](float v) {
        if (v < 0.2f || stopped) return;
        stopped = true;
        later.Kill();
        paused.Pause();
    }).SetEase(Ease::Linear);
    later = Tweens::MoveX(b, 8, 1).SetEase(Ease::Linear);
    paused = Tweens::LocalRotate(c, {0, 80, 0}, 1).SetEase(Ease::Linear);
    Steps(3);
    EXPECT_FLOAT_EQ(a.position().x, 3.0f);
    EXPECT_FLOAT_EQ(b.position().x, 1.0f);  // moved in the first frame only
    EXPECT_FALSE(later.IsActive());
    EXPECT_LT(math::Angle(c.localRotation(), math::Euler(0, 10, 0)), 1e-3f);
    paused.Play();
    Steps(1);
    EXPECT_LT(math::Angle(c.localRotation(), math::Euler(0, 20, 0)), 1e-3f);
}

TEST_F(MotionTest, ATargetDestroyedByGameCodeStopsItsLaterTweensThatFrame) {
    auto& doomed = world.CreateObject("doomed");
    Transform& a = world.CreateObject("a").transform();
    Tweens::MoveX(a, 8, 1).SetEase(Ease::Linear);
    bool destroy = false;
    Tweens::Float(host, 0, 1, 1, [&](float) {
        if (destroy) world.DestroyImmediate(doomed);
    });
    Tween gone = Tweens::LocalRotate(doomed.transform(), {0, 90, 0}, 1);
    Steps(1);
    destroy = true;
    Steps(1);
    EXPECT_FALSE(gone.IsActive());
    EXPECT_FLOAT_EQ(a.position().x, 2.0f);
    EXPECT_TRUE(Log::Captured().empty());
}

}  // namespace
