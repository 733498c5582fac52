#pragma once
#include <memory>

#include "platform/device/HapticMotor.h"

struct _SDL_Haptic;

namespace platform {

// Rumble through SDL's haptic API on the first haptic device of the machine (a phone's motor, a pad).
class SdlHapticMotor final : public HapticMotor {
public:
    // Nullptr when SDL has no haptic device that can rumble (most desktops).
    static std::unique_ptr<HapticMotor> Open();
    ~SdlHapticMotor() override;

    void Rumble(float strength, uint32_t milliseconds) override;

private:
    explicit SdlHapticMotor(_SDL_Haptic* h) : haptic_(h) {}
    _SDL_Haptic* haptic_;
};

}  // namespace platform
