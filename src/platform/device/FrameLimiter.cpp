#include "platform/device/FrameLimiter.h"

namespace platform {

double FrameLimiter::EndFrame(int targetFps, bool vsync) {
    double now = clock_();
    if (last_ < 0) {
        last_ = now;
        return 0;
    }
    if (targetFps > 0 && !vsync) {
        const double period = 1.0 / targetFps;
        // Deadlines advance by whole periods so that the average rate is exact even when sleeps overshoot a little.
        deadline_ = (deadline_ < 0 ? last_ : deadline_) + period;
        if (now - deadline_ > kMaxLag) deadline_ = now;
        if (now < deadline_) {
            sleep_(deadline_ - now);
            now = clock_();
        }
    } else {
        deadline_ = -1;
    }
    const double frame = now - last_;
    last_ = now;
    return frame;
}

}  // namespace platform
