#pragma once
#include <cstdint>

namespace platform {

// Whatever can physically vibrate: a phone's motor, a game pad's rumble.
class HapticMotor {
public:
    virtual ~HapticMotor() = default;
    // strength 0..1, for `milliseconds`; a new pulse replaces one still running.
    virtual void Rumble(float strength, uint32_t milliseconds) = 0;
};

}  // namespace platform
