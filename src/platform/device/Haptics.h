#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/System.h"
#include "platform/device/HapticMotor.h"
#include "platform/device/HapticRequest.h"

namespace platform {

class World;

// Preset haptic patterns and the plain vibration service, reached through world.GetSystem<Haptics>().
// Every request is recorded with its frame (the most recent kRecordLimit of them), then played on the motor if the
// machine has one. Multi-pulse patterns (Failure) play their later pulses on the following frames, timed by the
// world's unscaled clock.
class Haptics : public System {
public:
    using MotorFactory = std::function<std::unique_ptr<HapticMotor>()>;

    // supportsPatterns: whether the device offers preset patterns (its profile says). openMotor is called once,
    // by Init() or the first request, and may return nullptr (nothing vibrates, requests are still recorded).
    Haptics(World& world, bool supportsPatterns, MotorFactory openMotor = {});

    // Prepares the vibration service (opens the motor). Safe to call again.
    void Init();
    bool SupportsHapticPatterns() const { return supportsPatterns_; }

    void PlayPreset(HapticPattern pattern);
    void VibratePop();
    void VibratePeek();
    void Vibrate();

    const std::vector<HapticRequest>& requests() const { return requests_; }
    // Every request since the start, including those dropped from requests().
    uint64_t totalRequests() const { return total_; }
    void ClearRequests() { requests_.clear(); }
    bool hasMotor() const { return motor_ != nullptr; }

    static constexpr size_t kRecordLimit = 1024;

    void BeginFrame(World&) override;

private:
    struct Pulse {
        double at;  // unscaled world time
        float strength;
        uint32_t ms;
    };
    void Record(const HapticRequest& request);
    void Schedule(const HapticRequest& request);
    void PlayDue();

    World& world_;
    bool supportsPatterns_;
    MotorFactory openMotor_;
    bool initialized_ = false;
    std::unique_ptr<HapticMotor> motor_;
    std::vector<HapticRequest> requests_;
    std::vector<Pulse> pending_;
    uint64_t total_ = 0;
};

}  // namespace platform
