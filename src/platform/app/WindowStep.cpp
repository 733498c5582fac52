#include "platform/app/WindowStep.h"

#include <algorithm>
#include <cmath>

namespace platform {

float WindowStep::Next(double measured, int targetFps) {
    const double due = debt_ + std::max(0.0, measured);
    const float nominal = 1.0f / static_cast<float>(targetFps > 0 ? targetFps : 60);
    float step;
    if (std::abs(due - nominal) <= kTolerance) step = nominal;
    else if (last_ > 0 && std::abs(due - last_) <= kTolerance) step = last_;
    else step = static_cast<float>(std::clamp(std::round(due * 1e4), 1.0, kMaxStep * 1e4) / 1e4);
    // A long stall (a breakpoint, a dragged window) is not made up for by hurrying the frames after it.
    debt_ = due > kMaxStep ? 0.0 : std::clamp(due - static_cast<double>(step), -kTolerance, kTolerance);
    last_ = step;
    return step;
}

}  // namespace platform
