#pragma once
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/WorldStatic.h"

namespace platform {
class World;
}
class GameController;

namespace TovikSDK {

// Every vibration of the game goes through here. Each one first checks the player's "Vibration" setting (only the
// exact text "Enabled" lets it through), then plays the haptics library's preset pattern where the device supports
// patterns and the plain vibration service's fallback elsewhere. The world is the one whose settings and haptics
// apply.
class Tovik {
public:
    enum class VibrationState { Soft = 0, Medium = 1, Hard = 2 };

    // Whether the repeating vibration goes on.
    static inline platform::WorldStatic<bool> vibrateBool{false};
    // The wait between repeated vibrations, in seconds of scaled time.
    static constexpr float secondForVibration = 1.0f;

    static void VibrateSoft(platform::World& world);
    static void VibrateMedium(platform::World& world);
    static void VibrateHard(platform::World& world);
    static void VibrateThreeTimes(platform::World& world);
    // A preset chosen by the caller (0 SoftImpact, 1 MediumImpact, 2 HeavyImpact, 3 Failure); the service's default
    // vibration where patterns are not supported.
    static void VibrateAType(platform::World& world, int type);

    // Starts (run true) or stops a vibration that repeats every second on the level-flow controller. Starting again
    // restarts the cycle with an immediate vibration.
    static void VibrationPerSecond(platform::World& world, bool run, VibrationState vibrationType = VibrationState::Soft);

    // Whether the pointer is over an element of the UI.
    static bool IsMouseOnUI(const platform::World& world);

private:
    static platform::Routine RepeatRoutine(platform::World& world);

    static inline platform::WorldStatic<VibrationState> currentVibrationType{VibrationState::Soft};
    static inline platform::Ref<GameController> repeatHost_;
    static inline platform::RoutineHandle repeatRoutine_;
};

}  // namespace TovikSDK
