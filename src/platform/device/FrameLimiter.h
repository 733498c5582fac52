#pragma once
#include <functional>

namespace platform {

// Holds frames to a target rate when vsync does not (vsync off or refused by the driver). The clock and the sleep
// are handed in, so the pacing is testable without a wall clock.
class FrameLimiter {
public:
    using Clock = std::function<double()>;       // seconds, monotonic
    using Sleep = std::function<void(double)>;   // seconds

    FrameLimiter(Clock clock, Sleep sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

    // Call once per frame after presenting. targetFps <= 0 or vsync on: no waiting. Returns the seconds since the
    // previous call (the length of the frame that just ended, for the next World::Step); 0 on the first call.
    double EndFrame(int targetFps, bool vsync);

    // A frame longer than this (a breakpoint, a dragged window) does not make the next ones hurry to catch up.
    static constexpr double kMaxLag = 0.25;

private:
    Clock clock_;
    Sleep sleep_;
    double last_ = -1;      // time of the previous EndFrame
    double deadline_ = -1;  // when the next frame may start
};

}  // namespace platform
