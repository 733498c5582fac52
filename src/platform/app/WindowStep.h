#pragma once

namespace platform {

// The time step of the next window frame from the measured length of the last one. Steady frames step by exactly the
// same amount (the target frame time, or the step before) while the game clock stays within kTolerance of the wall
// clock; other frames step by their measured length in whole tenths of a millisecond. The motion is free of the
// clock's jitter, and a recording stores a steady run of frames as one character per frame.
class WindowStep {
public:
    static constexpr double kTolerance = 0.002;
    // Longer frames (a stall) step by this much; the world cuts them shorter still.
    static constexpr double kMaxStep = 1.0;

    float Next(double measured, int targetFps);

private:
    double debt_ = 0;  // wall time not yet stepped (negative: stepped ahead)
    float last_ = 0;
};

}  // namespace platform
