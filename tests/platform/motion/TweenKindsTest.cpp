// Every kind of tween at a fixed step: linear progress half-way, exact end values.
#include <functional>
#include <vector>

#include "MotionFixture.h"
#include "platform/core/Log.h"

using namespace platform;
using namespace motion_test;

namespace {

// The values in half and end assume that the target starts at position (1, 2, 3) and scale 1, as
// the test sets it up.
struct KindCase {
    const char* name;
    std::function<Tween(Transform&)> start;  // one second, linear
    std::function<Vec3(const Transform&)> read;
    // The half value is the middle of start and end, (1 + 5) / 2 = 3 for Move. Jumps add their
    // height: a single hop is at its top, 2 + 2 = 4, while LocalJump with two hops is just landing
    // between them.
    Vec3 half, end;
};

// Reads the world position for the local kinds too, so the target must be one whose local and
// world positions agree.
Vec3 Pos(const Transform& t) { return t.position(); }
Vec3 Scl(const Transform& t) { return t.localScale(); }

// Built on the first call and kept, so the list is ready whenever the suite below asks for its
// parameters.
const std::vector<KindCase>& KindCases() {
    static const std::vector<KindCase> cases = {
        {"Move", [](Transform& t) { return Tweens::Move(t, {5, 6, 7}, 1); }, Pos, {3, 4, 5}, {5, 6, 7}},
        {"MoveX", [](Transform& t) { return Tweens::MoveX(t, 9, 1); }, Pos, {5, 2, 3}, {9, 2, 3}},
        {"MoveY", [](Transform& t) { return Tweens::MoveY(t, -2, 1); }, Pos, {1, 0, 3}, {1, -2, 3}},
        {"MoveZ", [](Transform& t) { return Tweens::MoveZ(t, 0.1f, 1); }, Pos, {1, 2, 1.55f}, {1, 2, 0.1f}},
        {"LocalMove", [](Transform& t) { return Tweens::LocalMove(t, {3, 2, 1}, 1); }, Pos, {2, 2, 2}, {3, 2, 1}},
        {"LocalMoveY", [](Transform& t) { return Tweens::LocalMoveY(t, 14, 1); }, Pos, {1, 8, 3}, {1, 14, 3}},
        {"Scale", [](Transform& t) { return Tweens::Scale(t, Vec3(2, 3, 4), 1); }, Scl, {1.5f, 2, 2.5f}, {2, 3, 4}},
        {"ScaleUniform", [](Transform& t) { return Tweens::Scale(t, 3.0f, 1); }, Scl, {2, 2, 2}, {3, 3, 3}},
        {"ScaleY", [](Transform& t) { return Tweens::ScaleY(t, 0.001f, 1); }, Scl, {1, 0.5005f, 1}, {1, 0.001f, 1}},
        {"ScaleX", [](Transform& t) { return Tweens::ScaleX(t, 0.0f, 1); }, Scl, {0.5f, 1, 1}, {0, 1, 1}},
        {"Jump", [](Transform& t) { return Tweens::Jump(t, {5, 2, 3}, 2, 1, 1); }, Pos, {3, 4, 3}, {5, 2, 3}},
        {"LocalJump", [](Transform& t) { return Tweens::LocalJump(t, {1, 2, 7}, 0.5f, 2, 1); }, Pos, {1, 2, 5}, {1, 2, 7}},
    };
    return cases;
}

class TweenKind : public MotionTest, public testing::WithParamInterface<KindCase> {};

TEST_P(TweenKind, IsHalfWayAtHalfTimeAndExactAtTheEnd) {
    const KindCase& c = GetParam();
    target().SetPosition({1, 2, 3});
    int completions = 0;
    // Linear is set here for every kind, overriding the engine's default ease, which would miss
    // the half-way values.
    Tween t = c.start(target()).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Steps(4);
    ExpectVec(c.read(target()), c.half);
    EXPECT_TRUE(t.IsActive());
    Steps(4);
    const Vec3 v = c.read(target());
    // Compared exactly: the end must be the given value itself, not the result of interpolating up
    // to 1. ScaleY's 0.001 and ScaleX's 0 are there for that.
    EXPECT_EQ(v.x, c.end.x);
    EXPECT_EQ(v.y, c.end.y);
    EXPECT_EQ(v.z, c.end.z);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    // Extra steps after the end, to show that completion does not fire again.
    Steps(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine.activeCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(All, TweenKind, testing::ValuesIn(KindCases()),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(MotionTest, LocalAndWorldMovesDifferUnderAMovedParent) {
    auto& parent = world.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    auto& a = world.CreateObject("a", &parent.transform());
    auto& b = world.CreateObject("b", &parent.transform());
    Tweens::Move(a.transform(), {0, 0, 0}, 1);
    Tweens::LocalMove(b.transform(), {0, 0, 0}, 1);
    Steps(8);
    // World zero under a parent at x = 10 is local -10, while local zero is world 10. A move in
    // the wrong space would swap the two results.
    ExpectVec(a.transform().localPosition(), {-10, 0, 0});
    ExpectVec(b.transform().position(), {10, 0, 0});
}

TEST_F(MotionTest, DefaultEaseIsOutQuadAndSettable) {
    Tween t = Tweens::MoveX(target(), 1, 1);
    Steps(4);
    EXPECT_FLOAT_EQ(target().position().x, 0.75f);  // OutQuad at 0.5
    t.Kill();

    engine.SetDefaultEase(Ease::InQuad);
    // The killed tween left x at 0.75. Each part needs a start of 0 for its half-way value to
    // hold.
    target().SetPosition({0, 0, 0});
    Tween u = Tweens::MoveX(target(), 1, 1);
    engine.SetDefaultEase(Ease::Linear);  // later changes do not reach tweens already made
    Steps(4);
    // InQuad at 0.5 is 0.25. Linear would give 0.5, so the default is taken when the tween is
    // made, not when it plays.
    EXPECT_FLOAT_EQ(target().position().x, 0.25f);
    u.Kill();

    target().SetPosition({0, 0, 0});
    Tweens::MoveX(target(), 1, 1).SetEase(Ease::OutCubic).SetEase(Ease::Unset);  // Unset = the default again
    Steps(4);
    // OutCubic would be at 0.875 here. Unset drops it and takes the default of that moment, which
    // is Linear by now.
    EXPECT_FLOAT_EQ(target().position().x, 0.5f);
}

TEST_F(MotionTest, EaseShapesTheTween) {
    Tweens::MoveX(target(), 10, 1).SetEase(Ease::InCubic);
    Steps(4);
    EXPECT_NEAR(target().position().x, 1.25f, 1e-5f);
    Steps(4);
    EXPECT_EQ(target().position().x, 10.0f);
}

TEST_F(MotionTest, RotateInterpolatesEveryAxisInEulerAngles) {
    target().SetLocalRotation(math::Euler(10, -20, 30));
    Tweens::LocalRotate(target(), {40, 60, -150}, 1).SetEase(Ease::Linear);
    Steps(2);  // a quarter of each axis' shortest turn: +30 / 4, +80 / 4, -180 on z is taken as +180
    // The expected angles are 10 + 7.5, -20 + 20 and 30 + 45. Rotations are compared by the angle
    // between them, as different Euler triples can describe the same one.
    EXPECT_LT(math::Angle(target().localRotation(), math::Euler(17.5f, 0, 75)), 1e-2f);
    Steps(2);
    EXPECT_LT(math::Angle(target().localRotation(), math::Euler(25, 20, 120)), 1e-2f);
}

TEST_F(MotionTest, RotateEndsExactlyOnTheGivenEulerAngles) {
    Tweens::LocalRotate(target(), {-200, 90, 90}, 0.5f);
    Steps(4);
    // Turns of -200 and 160 degrees look the same but give quaternions of opposite sign, so exact
    // equality holds only if the end is built from the angles as given.
    EXPECT_EQ(target().localRotation(), glm::normalize(math::Euler(-200, 90, 90)));
}

struct TurnCase {
    const char* name;
    float startYaw, targetYaw;
    RotateMode mode;
    // Fast takes the shorter way: 350 to 10 is +20 and passes 0, and 0 to 270 is -90, so half-way
    // is -45, read as 315. FastBeyond360 runs through the plain difference: 350 to 10 is -340,
    // half-way at 180.
    float yawAtHalf;  // read back in 0..360
};

class RotateTurn : public MotionTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(RotateTurn, TakesTheExpectedWay) {
    const TurnCase& c = GetParam();
    target().SetLocalEulerAngles({0, c.startYaw, 0});
    Tweens::LocalRotate(target(), {0, c.targetYaw, 0}, 1, c.mode).SetEase(Ease::Linear);
    Steps(4);
    // Uses the angle difference, so a reading of 359.9999 counts as next to 0.
    EXPECT_NEAR(math::DeltaAngle(target().localEulerAngles().y, c.yawAtHalf), 0.0f, 1e-3f);
    Steps(4);
    EXPECT_NEAR(math::DeltaAngle(target().localEulerAngles().y, c.targetYaw), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RotateTurn,
    testing::Values(TurnCase{"FastAcrossZero", 350, 10, RotateMode::Fast, 0},
                    TurnCase{"FullWayAcrossZero", 350, 10, RotateMode::FastBeyond360, 180},
                    TurnCase{"FastNegativeTarget", 0, -90, RotateMode::Fast, 315},
                    TurnCase{"FastOverHalfTurn", 0, 270, RotateMode::Fast, 315},
                    TurnCase{"FullWayTwoTurns", 0, 720, RotateMode::FastBeyond360, 0},
                    TurnCase{"FullWayBackwards", 90, -270, RotateMode::FastBeyond360, 270}),
    [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST_F(MotionTest, FullWayRotationSpinsThroughEveryAngle) {
    // 720 degrees is the same facing as 0, so a tween that took the shortest way would not move at
    // all.
    Tweens::LocalRotate(target(), {0, 720, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Steps(1);  // an eighth: 90 degrees
    EXPECT_NEAR(target().localEulerAngles().y, 90.0f, 1e-3f);
    Steps(2);  // three eighths: 270
    EXPECT_NEAR(target().localEulerAngles().y, 270.0f, 1e-3f);
}

TEST_F(MotionTest, WorldRotateUnderATurnedParent) {
    auto& parent = world.CreateObject("parent");
    parent.transform().SetEulerAngles({0, 90, 0});
    auto& child = world.CreateObject("child", &parent.transform());
    Tweens::Rotate(child.transform(), {0, 0, 0}, 1);
    Steps(8);
    EXPECT_LT(math::Angle(child.transform().rotation(), Quat(1, 0, 0, 0)), 1e-2f);
    // The parent already turns by 90, so the child needs a local -90 to have no rotation in the
    // world.
    EXPECT_NEAR(math::DeltaAngle(child.transform().localEulerAngles().y, -90), 0.0f, 1e-3f);
}

struct PunchRun {
    // The extremes start far outside any scale the punch can reach, so the first sample replaces
    // them.
    float maxScale = -1e9f, minScale = 1e9f, firstHalfPeak = -1e9f, secondHalfPeak = -1e9f;
    Vec3 end;
};

PunchRun RunPunch(World& world, Transform& t, Vec3 punch, float elasticity) {
    PunchRun run;
    t.SetLocalScale(Vec3(1));
    Tweens::PunchScale(t, punch, 0.5f, 6, elasticity);
    // Steps the world itself at a finer rate: at 1/8 s the half second would give only 4 samples,
    // too few to catch the swings.
    for (int i = 0; i < 32; ++i) {  // 0.5 s at 1/64 s
        world.input().BeginFrame();
        world.Step(1.0f / 64.0f);
        const float x = t.localScale().x;
        run.maxScale = std::max(run.maxScale, x);
        run.minScale = std::min(run.minScale, x);
        // Picks the half that this sample belongs to. The peak counts the distance from 1 in
        // either direction, so a dip weighs as much as a swell.
        float& peak = i < 16 ? run.firstHalfPeak : run.secondHalfPeak;
        peak = std::max(peak, std::abs(x - 1.0f));
    }
    run.end = t.localScale();
    return run;
}

TEST_F(MotionTest, PunchSwingsBothWaysDecaysAndReturnsExactly) {
    const PunchRun run = RunPunch(world, target(), Vec3(0.2f), 1.0f);
    EXPECT_EQ(run.end, Vec3(1));
    EXPECT_GT(run.maxScale, 1.15f);
    // The punch is 0.2, so dipping below 0.9 means that full elasticity swings back by more than
    // half of it.
    EXPECT_LT(run.minScale, 0.9f);
    EXPECT_LT(run.secondHalfPeak, run.firstHalfPeak);
    EXPECT_EQ(engine.activeCount(), 0u);
}

TEST_F(MotionTest, PunchWithoutElasticityNeverDipsBelowTheStart) {
    // With a punch as large as 30 even a slight swing the other way would take the scale clearly
    // below 1; the allowance below covers only rounding.
    const PunchRun run = RunPunch(world, target(), Vec3(30), 0.0f);
    EXPECT_EQ(run.end, Vec3(1));
    EXPECT_GT(run.maxScale, 25.0f);
    EXPECT_GE(run.minScale, 1.0f - 1e-5f);
}

TEST_F(MotionTest, JumpHopsTheGivenHeightAndCount) {
    target().SetPosition({0, 0, 0});
    Tweens::Jump(target(), {4, 0, 0}, 2, 2, 1).SetEase(Ease::Linear);
    Steps(2);  // a quarter: top of the first hop
    ExpectVec(target().position(), {1, 2, 0});
    Steps(2);  // half: landing between the hops
    ExpectVec(target().position(), {2, 0, 0});
    Steps(1);
    // Five eighths of the way is a quarter into the second hop. The hop is a parabola: 4 * 2 *
    // 0.25 * 0.75 = 1.5.
    ExpectVec(target().position(), {2.5f, 1.5f, 0});
    Steps(3);
    EXPECT_EQ(target().position(), Vec3(4, 0, 0));
}

TEST_F(MotionTest, AnEndlessHopInPlaceLandsOnItsSpotEveryLoop) {
    // A ball hopping on its slot: speed-based marking leaves a jump's duration in seconds.
    const Vec3 slot(-2, 0.5f, 0);
    target().SetPosition(slot);
    // Start and end are the same spot. If the speed setting applied to the jump, there would be no
    // distance to cover and it would end at once.
    Tween hop = Tweens::Jump(target(), slot, 2, 1, 0.5f).SetSpeedBased().SetLoops(-1).SetEase(Ease::Linear);
    Steps(2);
    ExpectVec(target().position(), slot + Vec3(0, 2, 0));
    Steps(2);
    ExpectVec(target().position(), slot);
    // 5 s is exactly ten hops of 0.5 s, so any drift from loop to loop would show here.
    Steps(40);
    ExpectVec(target().position(), slot);
    hop.SetTimeScale(2);
    Steps(1);  // 0.25 s of hop: the top
    ExpectVec(target().position(), slot + Vec3(0, 2, 0));
    EXPECT_TRUE(hop.IsActive());
    hop.Kill();
    EXPECT_EQ(engine.activeCount(), 0u);
}

TEST_F(MotionTest, FloatHandsEveryValueAndEndsExactly) {
    std::vector<float> values;
    Tween t = Tweens::Float(host, 10, 20, 1, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    Steps(4);
    // One value for each step and none at creation: the setter first runs when the tween first
    // plays.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_FLOAT_EQ(values.back(), 15);
    Steps(6);
    // Only 4 of the last 6 steps still belong to the tween, so the setter is not called after the
    // end.
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(values.back(), 20.0f);
    EXPECT_FALSE(t.IsActive());
}

class Gauge : public Component {
    PR_COMPONENT(Gauge)
public:
    float fill = 0.25f;
};

TEST_F(MotionTest, PropertyTweenReadsItsStartWhenItStarts) {
    Gauge& g = object.AddComponent<Gauge>();
    // The getter runs when the delay ends, not here. The lambdas hold g by reference, and g is
    // also the tween's owner, so the tween does not outlive what they use.
    Tweens::To(g, [&g] { return g.fill; }, [&g](float v) { g.fill = v; }, 1.0f, 1).SetEase(Ease::Linear).SetDelay(0.25f);
    g.fill = 0.5f;  // changed before the delay ends: the tween starts from here
    Steps(2);
    EXPECT_EQ(g.fill, 0.5f);
    Steps(4);
    // Two steps of delay and four of play are done: half-way from 0.5 to 1. Starting from the old
    // 0.25 would give 0.625.
    EXPECT_FLOAT_EQ(g.fill, 0.75f);
    Steps(4);
    EXPECT_EQ(g.fill, 1.0f);
}

TEST_F(MotionTest, DelayedCallRunsOnceWhenItsTimeIsReached) {
    int calls = 0;
    Tweens::DelayedCall(host, 0.5f, [&] { ++calls; });
    Steps(3);
    EXPECT_EQ(calls, 0);
    Steps(1);
    EXPECT_EQ(calls, 1);
    Steps(8);
    EXPECT_EQ(calls, 1);
}

TEST_F(MotionTest, SpeedBasedDurationFollowsTheDistance) {
    target().SetPosition({1, 2, 3});
    Tween t = Tweens::Move(target(), {1, 2, 13}, 5).SetSpeedBased().SetEase(Ease::Linear);
    Steps(1);
    // Read after a step, since the distance is known only once the tween has started: 10 units at
    // 5 per second make 2 s.
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
    Steps(7);
    ExpectVec(target().position(), {1, 2, 8});
    Steps(8);
    EXPECT_EQ(target().position(), Vec3(1, 2, 13));
    EXPECT_FALSE(t.IsActive());

    // A zone ring counting its arc down at 180 units per second.
    float arc = 360;
    // The start is passed as the current 360, and the setter then writes to the same variable. 360
    // / 180 gives 2 s, so 8 steps reach half.
    Tweens::Float(host, arc, 0, 180, [&](float v) { arc = v; }).SetSpeedBased().SetEase(Ease::Linear);
    Steps(8);
    EXPECT_FLOAT_EQ(arc, 180);
    Steps(8);
    EXPECT_EQ(arc, 0.0f);
}

TEST_F(MotionTest, SpeedBasedWithNothingToCoverEndsAtOnceAndZeroSpeedHolds) {
    target().SetPosition({1, 1, 1});
    int done = 0;
    Tweens::Move(target(), {1, 1, 1}, 5).SetSpeedBased().OnComplete([&] { ++done; });
    // 49 units at speed 0 would never be covered, so the tween stays active and holds x at its
    // start instead of jumping to 50.
    Tween still = Tweens::MoveX(target(), 50, 0).SetSpeedBased();
    Steps(1);
    EXPECT_EQ(done, 1);
    Steps(20);
    EXPECT_EQ(target().position().x, 1.0f);
    EXPECT_TRUE(still.IsActive());
}

TEST_F(MotionTest, RelativeEndIsAnOffsetFromTheStart) {
    target().SetPosition({1, 2, 3});
    Tweens::Move(target(), {0, 0, 1}, 1).SetRelative();
    // As an absolute end this would leave the scale at 1; taken as an offset it gives 2.
    Tweens::Scale(target(), Vec3(1), 1).SetRelative();
    Steps(8);
    EXPECT_EQ(target().position(), Vec3(1, 2, 4));
    EXPECT_EQ(target().localScale(), Vec3(2));
}

TEST_F(MotionTest, ZeroDurationTweenLandsOnTheFirstUpdate) {
    Tweens::Move(target(), {3, 3, 3}, 0);
    // Making the tween writes nothing, even with no duration; the target moves when the engine
    // next plays.
    EXPECT_EQ(target().position(), Vec3(0));
    Steps(1);
    EXPECT_EQ(target().position(), Vec3(3));
    EXPECT_EQ(engine.activeCount(), 0u);
}

}  // namespace
