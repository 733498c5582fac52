/*
 * Advances both clocks by one frame, clamping first so that neither counts time beyond the
 * maximum.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace platform {

void Time::BeginFrame(float unscaledDt) {
    ++frameCount_;
    unscaledDeltaTime_ = std::clamp(unscaledDt, 0.0f, maximumDeltaTime_);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
}

}  // namespace platform
