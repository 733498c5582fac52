#pragma once
#include <cstdint>

namespace platform {

// Frame time of one world. deltaTime is scaled by timeScale; unscaledDeltaTime is not. During physics steps
// deltaTime reads as the fixed step.
class Time {
public:
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0 ? dt : fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    // Seconds since the world started, scaled and unscaled. Kept in double so that long runs do not drift.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    int64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // Longest frame the simulation accepts; a longer pause is cut so physics does not spiral.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float m) { maximumDeltaTime_ = m; }

    // Driven by the world's frame loop.
    void BeginFrame(float unscaledDt);
    void EnterFixedStep() { savedDelta_ = deltaTime_; deltaTime_ = fixedDeltaTime_; }
    void LeaveFixedStep() { deltaTime_ = savedDelta_; }

private:
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, savedDelta_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 0.3333333f;
    double time_ = 0, unscaledTime_ = 0;
    int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
};

}  // namespace platform
