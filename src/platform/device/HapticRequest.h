#pragma once
#include <cstdint>

#include "platform/core/Fields.h"

namespace platform {

// The haptics library's preset patterns.
enum class HapticPattern { SoftImpact = 0, MediumImpact = 1, HeavyImpact = 2, Failure = 3 };
// The plain vibration service's pulses: pop (short), peek (stronger), and the system's default vibration.
enum class Vibration { Pop = 0, Peek = 1, Default = 2 };

// One request for a vibration, kept so tests and dumps can tell which one the game asked for.
struct HapticRequest {
    enum class Kind { Pattern, Vibration };
    Kind kind = Kind::Pattern;
    HapticPattern pattern = HapticPattern::SoftImpact;  // when kind is Pattern
    Vibration vibration = Vibration::Pop;               // when kind is Vibration
    int64_t frame = 0;                                  // world frame of the request

    // "SoftImpact", "MediumImpact", "HeavyImpact", "Failure", "pop", "peek", "vibrate"
    const char* name() const;

    static HapticRequest Of(HapticPattern p, int64_t frame) { return {Kind::Pattern, p, Vibration::Pop, frame}; }
    static HapticRequest Of(Vibration v, int64_t frame) {
        return {Kind::Vibration, HapticPattern::SoftImpact, v, frame};
    }
    bool operator==(const HapticRequest&) const = default;
};

}  // namespace platform

PR_ENUM_NAMES(platform::HapticPattern, {"SoftImpact", 0}, {"MediumImpact", 1}, {"HeavyImpact", 2}, {"Failure", 3});
