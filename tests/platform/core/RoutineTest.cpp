/*
 * Tests routines, the coroutines a component starts and the world resumes once per frame when
 * their wait is over. Host offers one routine per kind of wait or ending and records the frame of
 * each resume or a step count. StartRoutine runs the body to its first wait at once, so the frame
 * arithmetic counts from that call. The rest shows what ends a routine: a stop, its host's
 * deactivation or destruction, or an exception.
 */
#include <vector>

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {
class Host : public Component {
    PR_COMPONENT(Host)
public:
    std::vector<int64_t> resumedAt;
    bool flag = false;
    int steps = 0;

    Routine WaitSeconds(float s) {
        co_await WaitForSeconds(s);
        resumedAt.push_back(world().time().frameCount());
    }
    Routine WaitRealtime(float s) {
        co_await WaitForSecondsRealtime(s);
        resumedAt.push_back(world().time().frameCount());
    }
    Routine WaitFlag() {
        // The condition reads flag through this, so the routine must not outlive its host, which
        // the host's end takes care of.
        co_await WaitUntil([this] { return flag; });
        resumedAt.push_back(world().time().frameCount());
    }
    // Never ends by itself. It adds one step on starting and one in each later frame, so steps
    // tells how long it ran.
    Routine Counter() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
    Routine StopsItself() {
        ++steps;
        // The running body cannot be cut off midway; it goes on to its next wait and ends there.
        StopAllRoutines();
        co_await NextFrame();
        ++steps;  // never reached
    }
    Routine Throws() {
        // Waits first, so that the exception arises when the world resumes the routine, not inside
        // StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public testing_support::WorldTest {
protected:
    // Uses the base fixture's world, which is constructed before this member.
    Host& host = world.CreateObject("host").AddComponent<Host>();
};
}  // namespace

TEST_F(RoutineTest, SecondWaitResumesOnFirstFrameAtOrPastItsTime) {
    Frames(1);  // frame 1
    host.StartRoutine(host.WaitSeconds(0.16f));
    // Started at t = 1/60; frame k is at k/60; the first k with (k-1)/60 >= 0.16 is 11.
    Frames(12);
    // At frame 10 only 9/60 = 0.15 s have passed, at frame 11 it is 10/60, about 0.167 s. The
    // extra frames would show a second resume.
    ASSERT_EQ(host.resumedAt.size(), 1u);
    EXPECT_EQ(host.resumedAt[0], 11);
}

TEST_F(RoutineTest, WaitTableAtFixedDt) {
    struct Case {
        float seconds, dt;
        int framesAfterStart;
    };
    // A wait met exactly counts, as with 0.02 at 0.02, and a zero wait still takes one frame. For
    // 0.26 at 1/30, seven frames give 0.233 and eight give 0.267.
    const Case cases[] = {{0.16f, 1 / 60.f, 10}, {0.02f, 0.02f, 1}, {0.0f, 1 / 60.f, 1}, {1.0f, 0.1f, 10}, {0.26f, 1 / 30.f, 8}};
    for (const Case& c : cases) {
        // Each case has its own world, so clock and frame count start afresh.
        World w;
        auto& h = w.CreateObject("h").AddComponent<Host>();
        w.Step(c.dt);
        int64_t startFrame = w.time().frameCount();
        h.StartRoutine(h.WaitSeconds(c.seconds));
        // The bound keeps a wait that never ends from hanging the test.
        for (int i = 0; i < 200 && h.resumedAt.empty(); ++i) w.Step(c.dt);
        ASSERT_EQ(h.resumedAt.size(), 1u);
        EXPECT_EQ(h.resumedAt[0] - startFrame, c.framesAfterStart) << "wait " << c.seconds << " at dt " << c.dt;
    }
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotRealtimeOnes) {
    world.time().SetTimeScale(0);
    host.StartRoutine(host.WaitSeconds(0.1f));
    host.StartRoutine(host.WaitRealtime(0.1f));
    // 30 frames are 0.5 s of unscaled time, well past 0.1, while the scaled clock stands still.
    Frames(30);
    ASSERT_EQ(host.resumedAt.size(), 1u);  // only the realtime one
    world.time().SetTimeScale(1);
    Frames(10);
    EXPECT_EQ(host.resumedAt.size(), 2u);
}

TEST_F(RoutineTest, WaitUntilChecksOnLaterFrames) {
    host.StartRoutine(host.WaitFlag());
    Frames(3);
    EXPECT_TRUE(host.resumedAt.empty());
    host.flag = true;
    Frames(1);
    EXPECT_EQ(host.resumedAt.size(), 1u);
}

TEST_F(RoutineTest, StopOneAndStopAll) {
    RoutineHandle h = host.StartRoutine(host.Counter());
    EXPECT_EQ(host.steps, 1);  // ran to its first wait at once
    Frames(2);
    EXPECT_EQ(host.steps, 3);
    EXPECT_TRUE(world.routines().IsRunning(h));
    host.StopRoutine(h);
    Frames(2);
    EXPECT_EQ(host.steps, 3);
    host.StartRoutine(host.Counter());
    host.StartRoutine(host.Counter());
    host.StopAllRoutines();
    Frames(2);
    // 3 from before, plus one from each new counter's first run.
    EXPECT_EQ(host.steps, 5);
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, StoppingItselfWhileRunningEndsAtTheNextWait) {
    host.StartRoutine(host.StopsItself());
    Frames(2);
    EXPECT_EQ(host.steps, 1);
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirHostAndOnDeactivation) {
    host.StartRoutine(host.Counter());
    host.sceneObject().SetActive(false);
    // Deactivation ends the routine at once, with no frame in between; Destroy below needs one.
    EXPECT_EQ(world.routines().runningCount(), 0u);
    host.sceneObject().SetActive(true);
    host.StartRoutine(host.Counter());
    world.Destroy(host.sceneObject());
    Frames(1);
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    host.sceneObject().SetActive(false);
    RoutineHandle h = host.StartRoutine(host.Counter());
    EXPECT_FALSE(h.valid());
    // The body is not entered at all, not even up to its first wait.
    EXPECT_EQ(host.steps, 0);
    EXPECT_TRUE(Log::Contains("Routine not started"));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithALogLine) {
    host.StartRoutine(host.Throws());
    // The exception must not leave the frame step, or this call would throw.
    Frames(2);
    EXPECT_EQ(world.routines().runningCount(), 0u);
    EXPECT_TRUE(Log::Contains("boom"));
}
