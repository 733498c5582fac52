/*
 * Turns haptic requests into timed motor pulses. A request goes through Record, which logs it and,
 * if a motor opened, has Schedule queue its pulses and PlayDue start those already due. BeginFrame
 * starts the rest as the world's unscaled clock reaches them. Without a motor nothing is queued,
 * and a request leaves just its record and count.
 */
#include "platform/device/Haptics.h"

#include <algorithm>

#include "platform/core/World.h"

namespace platform {

const char* HapticRequest::name() const {
    if (kind == Kind::Pattern) {
        switch (pattern) {
            case HapticPattern::SoftImpact: return "SoftImpact";
            case HapticPattern::MediumImpact: return "MediumImpact";
            case HapticPattern::HeavyImpact: return "HeavyImpact";
            case HapticPattern::Failure: return "Failure";
        }
        // Reached only by a value outside the enumerators.
        return "?";
    }
    switch (vibration) {
        case Vibration::Pop: return "pop";
        case Vibration::Peek: return "peek";
        case Vibration::Default: return "vibrate";
    }
    return "?";
}

Haptics::Haptics(World& world, bool supportsPatterns, MotorFactory openMotor)
    : world_(world), supportsPatterns_(supportsPatterns), openMotor_(std::move(openMotor)) {
    // Record never lets the list grow past this, so adding a request does not reallocate.
    requests_.reserve(kRecordLimit);
}

void Haptics::Init() {
    if (initialized_) return;
    // Set before the factory runs, so a machine that yields no motor is not asked again on every
    // request.
    initialized_ = true;
    if (openMotor_) motor_ = openMotor_();
}

// Pattern support is not consulted here: a preset is recorded and played whatever
// SupportsHapticPatterns says.
void Haptics::PlayPreset(HapticPattern pattern) {
    Record(HapticRequest::Of(pattern, world_.time().frameCount()));
}
void Haptics::VibratePop() { Record(HapticRequest::Of(Vibration::Pop, world_.time().frameCount())); }
void Haptics::VibratePeek() { Record(HapticRequest::Of(Vibration::Peek, world_.time().frameCount())); }
void Haptics::Vibrate() { Record(HapticRequest::Of(Vibration::Default, world_.time().frameCount())); }

void Haptics::Record(const HapticRequest& request) {
    Init();
    // At 1024 entries the oldest 512 go in one move, leaving 513 after the push; shifting the
    // whole list for each new request is avoided. total_ still counts the dropped ones.
    if (requests_.size() >= kRecordLimit) requests_.erase(requests_.begin(), requests_.begin() + kRecordLimit / 2);
    requests_.push_back(request);
    ++total_;
    if (motor_) {
        Schedule(request);
        PlayDue();
    }
}

void Haptics::Schedule(const HapticRequest& r) {
    const double now = world_.time().unscaledTime();
    auto add = [&](double delay, float strength, uint32_t ms) { pending_.push_back({now + delay, strength, ms}); };
    // Strengths and lengths chosen to feel like the phone presets: light taps, a firm knock, a triple buzz.
    if (r.kind == HapticRequest::Kind::Pattern) {
        switch (r.pattern) {
            case HapticPattern::SoftImpact: add(0, 0.3f, 20); break;
            case HapticPattern::MediumImpact: add(0, 0.55f, 30); break;
            case HapticPattern::HeavyImpact: add(0, 0.9f, 45); break;
            case HapticPattern::Failure:
                // Requested at time 10.0, the pulses fall at 10.0, 10.1 and 10.2, each 50 ms long
                // with 50 ms of rest between.
                for (int i = 0; i < 3; ++i) add(0.1 * i, 0.7f, 50);
                break;
        }
    } else {
        switch (r.vibration) {
            case Vibration::Pop: add(0, 0.4f, 25); break;
            case Vibration::Peek: add(0, 0.65f, 40); break;
            case Vibration::Default: add(0, 0.8f, 300); break;
        }
    }
}

// Callers check motor_ first. The stable sort keeps pulses with equal times in request order, so
// the newest request has the last word on the motor.
void Haptics::PlayDue() {
    const double now = world_.time().unscaledTime();
    // Pending pulses are few (a pattern has at most three); play the due ones in time order.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pulse& a, const Pulse& b) { return a.at < b.at; });
    size_t played = 0;
    // The small tolerance keeps rounding in now + delay from holding a due pulse back a frame.
    while (played < pending_.size() && pending_[played].at <= now + 1e-9) {
        motor_->Rumble(pending_[played].strength, pending_[played].ms);
        ++played;
    }
    pending_.erase(pending_.begin(), pending_.begin() + played);
}

void Haptics::BeginFrame(World&) {
    if (motor_ && !pending_.empty()) PlayDue();
}

}  // namespace platform
