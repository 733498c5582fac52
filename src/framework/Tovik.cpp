/*
 * Passes each vibration request through one gate: the saved setting is read, then a preset pattern
 * is played if the device supports patterns, otherwise a simpler vibration. The repeating
 * vibration is a routine on the GameController that uses the same entry points, so turning the
 * setting off silences it without ending it. Its flag, type, host and handle are static, so a new
 * request replaces the repeat before it.
 */
#include "framework/Tovik.h"

#include "framework/Data.h"
#include "framework/GameController.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/prefs/Prefs.h"

namespace TovikSDK {
namespace {

// The haptics to use, or nullptr when vibration is switched off (or the world has no haptics).
platform::Haptics* Allowed(platform::World& world) {
    if (platform::Prefs::Of(world).GetString(Data::Vibration) != Data::Enabled) return nullptr;
    return world.GetSystem<platform::Haptics>();
}

// Names the plain vibration for a device without pattern support; it is not used when a preset can
// be played.
enum class Fallback { Pop, Peek, Default };

void Vibrate(platform::World& world, platform::HapticPattern pattern, Fallback fallback) {
    platform::Haptics* haptics = Allowed(world);
    if (!haptics) return;
    if (haptics->SupportsHapticPatterns()) {
        haptics->PlayPreset(pattern);
        return;
    }
    switch (fallback) {
        case Fallback::Pop: haptics->VibratePop(); break;
        case Fallback::Peek: haptics->VibratePeek(); break;
        case Fallback::Default: haptics->Vibrate(); break;
    }
}

}  // namespace

void Tovik::VibrateSoft(platform::World& world) { Vibrate(world, platform::HapticPattern::SoftImpact, Fallback::Pop); }
void Tovik::VibrateMedium(platform::World& world) { Vibrate(world, platform::HapticPattern::MediumImpact, Fallback::Peek); }
void Tovik::VibrateHard(platform::World& world) { Vibrate(world, platform::HapticPattern::HeavyImpact, Fallback::Peek); }
void Tovik::VibrateThreeTimes(platform::World& world) { Vibrate(world, platform::HapticPattern::Failure, Fallback::Peek); }

void Tovik::VibrateAType(platform::World& world, int type) {
    // The check comes before the cast below, which would otherwise turn any number into a pattern
    // value.
    if (type < 0 || type > 3) {
        platform::Log::Error("Tovik.VibrateAType: no preset pattern " + std::to_string(type));
        return;
    }
    Vibrate(world, static_cast<platform::HapticPattern>(type), Fallback::Default);
}

platform::Routine Tovik::RepeatRoutine(platform::World& world) {
    // The flag is public and read again after each wait, so clearing it elsewhere ends the routine
    // at the next beat, up to a second later.
    while (vibrateBool) {
        switch (currentVibrationType.get()) {
            case VibrationState::Soft: VibrateSoft(world); break;
            case VibrationState::Medium: VibrateMedium(world); break;
            case VibrationState::Hard: VibrateHard(world); break;
        }
        co_await platform::WaitForSeconds(secondForVibration);
    }
}

void Tovik::VibrationPerSecond(platform::World& world, bool run, VibrationState vibrationType) {
    // Both values are set before the routine starts, because it reads them at once. With run false
    // the old repeat is stopped, and the new routine finds the flag false and ends without
    // vibrating.
    vibrateBool.Set(world, run);
    currentVibrationType.Set(world, vibrationType);
    if (GameController* host = repeatHost_.Get()) host->StopRoutine(repeatRoutine_);
    repeatHost_.Reset();
    repeatRoutine_ = {};
    GameController* controller = GameController::instance();
    if (!controller) {
        if (run) platform::Log::Error("Tovik.VibrationPerSecond: no GameController to run the repeating vibration on");
        return;
    }
    repeatHost_ = platform::Ref<GameController>(controller);
    repeatRoutine_ = controller->StartRoutine(RepeatRoutine(world));
}

bool Tovik::IsMouseOnUI(const platform::World& world) { return platform::CanvasSystem::IsPointerOverUI(world); }

}  // namespace TovikSDK
