/*
 * Checks frame pacing against a fake clock, so no test waits in real time. A test adds its work to
 * `now`, then EndFrame reads that clock and may sleep through the second callback, which moves the
 * same `now` forward. The first EndFrame in a test sets the point from which the next frame is
 * measured.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/FrameLimiter.h"

using namespace platform;

namespace {

// A fake clock: work takes `work` seconds per frame, sleeps advance time exactly (plus an overshoot).
struct FakeTime {
    double now = 10;
    double overshoot = 0;
    std::vector<double> sleeps;
    // Both callbacks capture `this`, so the FakeTime must outlive the limiter and must not move.
    FrameLimiter Make() {
        return FrameLimiter([this] { return now; },
                            [this](double s) {
                                sleeps.push_back(s);
                                now += s + overshoot;
                            });
    }
};

TEST(FrameLimiterTest, HoldsTheTargetRateWhenVsyncIsOff) {
    FakeTime t;
    FrameLimiter limiter = t.Make();
    limiter.EndFrame(50, false);
    std::vector<double> frames;
    for (int i = 0; i < 5; ++i) {
        t.now += 0.005;  // 5 ms of work
        frames.push_back(limiter.EndFrame(50, false));
    }
    for (double f : frames) EXPECT_NEAR(f, 0.02, 1e-9);
    ASSERT_EQ(t.sleeps.size(), 5u);
    EXPECT_NEAR(t.sleeps[0], 0.015, 1e-9);
}

TEST(FrameLimiterTest, OvershootingSleepsDoNotLowerTheAverageRate) {
    FakeTime t;
    t.overshoot = 0.002;
    FrameLimiter limiter = t.Make();
    limiter.EndFrame(50, false);
    const double start = t.now;
    for (int i = 0; i < 100; ++i) {
        t.now += 0.005;
        limiter.EndFrame(50, false);
    }
    // Frame 1 ends at 0.022 instead of 0.020; frame 2 then sleeps 0.013 instead of 0.015 and ends
    // at 0.042, so the lateness never adds up.
    EXPECT_NEAR(t.now - start, 100 * 0.02 + 0.002, 1e-6);  // only the last overshoot remains
}

TEST(FrameLimiterTest, NoWaitWithVsyncOrWithoutTarget) {
    FakeTime t;
    FrameLimiter limiter = t.Make();
    limiter.EndFrame(60, true);
    t.now += 0.004;
    EXPECT_NEAR(limiter.EndFrame(60, true), 0.004, 1e-9);
    t.now += 0.003;
    EXPECT_NEAR(limiter.EndFrame(-1, false), 0.003, 1e-9);
    EXPECT_TRUE(t.sleeps.empty());
}

TEST(FrameLimiterTest, ALongStallIsNotCaughtUpWithShortFrames) {
    FakeTime t;
    FrameLimiter limiter = t.Make();
    limiter.EndFrame(50, false);
    t.now += 1.0;  // a breakpoint
    // The stall is reported in full, and the schedule restarts from its end.
    EXPECT_NEAR(limiter.EndFrame(50, false), 1.0, 1e-9);
    t.now += 0.005;
    EXPECT_NEAR(limiter.EndFrame(50, false), 0.02, 1e-9);  // a full frame, not a burst of zero-length ones
}

}  // namespace
