#pragma once
#include <memory>

#include "platform/device/HapticMotor.h"

namespace platform {

// The phone's motor through the browser's Vibration API (navigator.vibrate). Pulses have no strength there: a pulse
// is its length.
class WebHapticMotor final : public HapticMotor {
public:
    // Nullptr when the browser has no Vibration API (desktop browsers, iOS).
    static std::unique_ptr<HapticMotor> Open();
    void Rumble(float strength, uint32_t milliseconds) override;
};

}  // namespace platform
