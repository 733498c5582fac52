// Rotation tweens follow their Euler path (each axis from the start's Euler angles to the target, the short way
// or the whole difference) at every step, however many play together and whatever plays between them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MotionFixture.h"

using namespace platform;
using namespace motion_test;

namespace {

// Brings a difference into (-180, 180]. fmod keeps the sign and leaves less than a full turn, so
// one correction is enough: -340 becomes 20. Exactly -180 becomes 180, so a half turn always goes
// the positive way.
float Shortest(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    else if (d <= -180.0f) d += 360.0f;
    return d;
}

// The rotation at linear progress e of a tween from `start` to the Euler target, in double precision.
Quat PathAt(const Quat& start, Vec3 target, RotateMode mode, bool relative, float e) {
    // The path starts from the angles read back out of the rotation, which can differ from the
    // ones a test set even though they describe the same orientation.
    const Vec3 from = math::ToEuler(start);
    // Makes the target absolute, so the difference below comes out as the relative amount again: a
    // start of 45 and a relative 30 give a target of 75 and a turn of 30.
    if (relative) target += from;
    // At the end the target itself is used, because start plus turn may lie whole turns away: from
    // 350 to 10 the short way ends at 370. Eased progress above 1 does not stop here and continues
    // along the path.
    if (e == 1.0f) return glm::normalize(math::Euler(target));
    Vec3 turn = target - from;
    if (mode == RotateMode::Fast) turn = Vec3(Shortest(turn.x), Shortest(turn.y), Shortest(turn.z));
    auto turned = [&](int a, const glm::dvec3& axis) {
        const double degrees = static_cast<double>(from[a]) + static_cast<double>(turn[a]) * e;
        return glm::angleAxis(glm::radians(degrees), axis);
    };
    // The rightmost factor acts first: z, then x, then y. Any other order gives a different
    // rotation as soon as several axes turn.
    const glm::dquat q = turned(1, {0, 1, 0}) * turned(0, {1, 0, 0}) * turned(2, {0, 0, 1});
    return Quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z));
}

// Within the rounding of angles in floats: the larger the turn, the coarser.
void ExpectSameRotation(Quat actual, const Quat& expected, float largestAngle, const std::string& what) {
    // A largest angle of 360 allows about 3.1e-6, one of 3000 about 1.1e-5.
    const float tolerance = 2e-6f + 3e-9f * largestAngle;
    // A quaternion and its negative are the same rotation, so the signs are aligned before
    // comparing components.
    if (glm::dot(actual, expected) < 0) actual = -actual;
    EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Starts at 360, so small angles get the tolerance of a full turn; ManyTurns yields 3000.
float Largest(const Vec3& a, const Vec3& b) {
    float m = 360.0f;
    for (int k = 0; k < 3; ++k) m = std::max({m, std::fabs(a[k]), std::fabs(b[k])});
    return m;
}

// start and target are Euler angles in degrees. The name also labels the object and any failure.
struct PathCase {
    const char* name;
    Vec3 start, target;
    RotateMode mode;
    bool relative;
};

const PathCase kCases[] = {
    {"OneAxis", {0, 0, 0}, {0, 120, 0}, RotateMode::Fast, false},
    {"TwoAxes", {0, 0, 0}, {0, 180, 30}, RotateMode::Fast, false},
    {"ThreeAxes", {10, -20, 30}, {40, 60, -150}, RotateMode::Fast, false},
    {"StillAxisAwayFromZero", {30, 0, 0}, {30, 90, 0}, RotateMode::Fast, false},
    {"ShortWayAcrossZero", {0, 350, 0}, {0, 10, 0}, RotateMode::Fast, false},
    {"WholeTurns", {0, 0, 0}, {0, 720, 45}, RotateMode::FastBeyond360, false},
    {"ManyTurns", {5, 0, 0}, {3000, -2000, 10}, RotateMode::FastBeyond360, false},
    {"Relative", {0, 45, 0}, {15, 30, 0}, RotateMode::Fast, true},
    {"NearGimbalLock", {89, 10, 0}, {-30, 200, 60}, RotateMode::Fast, false},
};

// A started tween with what is needed to predict it. path points into kCases, which outlives the
// test, and start is the rotation before the first step.
struct Playing {
    Transform* transform;
    Quat start;
    const PathCase* path;
    double duration;
};

TEST_F(MotionTest, RotationsFollowTheirEulerPathEveryStep) {
    // Each case twelve times over with its own duration, filling several batches, and other kinds in between.
    std::vector<Playing> playing;
    auto& mover = world.CreateObject("mover");
    for (int copy = 0; copy < 12; ++copy) {
        for (const PathCase& c : kCases) {
            Transform& t = world.CreateObject(c.name).transform();
            t.SetLocalEulerAngles(c.start);
            // Durations run from 1 to 3.75 s. The 32 steps below cover 4 s, so every rotation
            // reaches its target and is then checked for staying there.
            const float duration = 1.0f + 0.25f * static_cast<float>(copy);
            Tween tw = Tweens::LocalRotate(t, c.target, duration, c.mode).SetEase(Ease::Linear);
            if (c.relative) tw.SetRelative();
            playing.push_back({&t, t.localRotation(), &c, duration});
        }
        // These two last 4 s, so the rotations share the engine with other kinds of tween up to
        // the final step.
        Tweens::MoveX(mover.transform(), static_cast<float>(copy), 4.0f);
        Tweens::Float(host, 0, 1, 4.0f, [](float) {});
    }
    for (int step = 1; step <= 32; ++step) {
        Steps(1);
        const double time = step * static_cast<double>(kStep);
        for (const Playing& p : playing) {
            // Progress is held at exactly 1 once the time is up, which PathAt needs to pick the
            // target itself. At step 9, 1.125 s have passed, so the copies lasting 1 s are
            // expected to rest.
            const float e = time >= p.duration ? 1.0f : static_cast<float>(time * (1.0 / p.duration));
            ExpectSameRotation(p.transform->localRotation(),
                               PathAt(p.start, p.path->target, p.path->mode, p.path->relative, e),
                               Largest(p.path->start, p.path->target),
                               std::string(p.path->name) + " at step " + std::to_string(step));
        }
    }
}

TEST_F(MotionTest, WorldRotationUnderATurnedParentFollowsItsPath) {
    auto& parent = world.CreateObject("parent");
    parent.transform().SetEulerAngles({0, 90, 20});
    Transform& child = world.CreateObject("child", &parent.transform()).transform();
    child.SetLocalEulerAngles({10, 0, 0});
    // Read as a world rotation, parent included, because the tween's target and the expected path
    // are in world angles too.
    const Quat start = child.rotation();
    const Vec3 target(0, 0, 45);
    Tweens::Rotate(child, target, 1).SetEase(Ease::Linear);
    for (int step = 1; step <= 8; ++step) {
        Steps(1);
        ExpectSameRotation(child.rotation(), PathAt(start, target, RotateMode::Fast, false, step / 8.0f), 360.0f,
                           "step " + std::to_string(step));
    }
}

TEST_F(MotionTest, EasedAndLoopingRotationsStayOnThePath) {
    // OutBack overshoots past the target and InBack starts backwards: the path goes on past its ends.
    struct Run {
        Ease ease;
        LoopType loop;
    };
    const Run runs[] = {{Ease::OutBack, LoopType::Restart}, {Ease::InBack, LoopType::Yoyo}, {Ease::OutQuad, LoopType::Yoyo}};
    std::vector<Transform*> targets;
    for (const Run& r : runs) {
        Transform& t = world.CreateObject("t").transform();
        Tweens::LocalRotate(t, {0, 170, -40}, 0.5f).SetEase(r.ease).SetLoops(-1, r.loop);
        targets.push_back(&t);
    }
    for (int step = 1; step <= 20; ++step) {
        Steps(1);
        // One loop of 0.5 s is four steps. Step 6 gives 1.5 cycles: n is 1 and the progress within
        // the loop is 0.5.
        const double cycles = step * static_cast<double>(kStep) / 0.5;
        const double n = std::floor(cycles);
        for (size_t k = 0; k < targets.size(); ++k) {
            float t = static_cast<float>(cycles - n);
            // Odd loops of a Yoyo run backwards. At step 4 the progress is 0 in loop 1, which
            // Restart takes as the start and Yoyo as the far end, 1 - 0 = 1.
            if (runs[k].loop == LoopType::Yoyo && (static_cast<int64_t>(n) & 1)) t = 1.0f - t;
            // The ease comes after the reversal, so the way back retraces the same curve as the
            // way out.
            const float e = EvaluateEase(runs[k].ease, t);
            ExpectSameRotation(targets[k]->localRotation(),
                               PathAt(Quat(1, 0, 0, 0), {0, 170, -40}, RotateMode::Fast, false, e), 360.0f,
                               std::string(EaseName(runs[k].ease)) + " at step " + std::to_string(step));
        }
    }
}

}  // namespace
