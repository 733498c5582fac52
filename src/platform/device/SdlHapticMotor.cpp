/*
 * Finds a haptic device that can rumble through SDL and plays effects on it; the motor Open
 * returns owns the opened handle from then on.
 */
#include "platform/device/SdlHapticMotor.h"

#include <SDL2/SDL.h>

#include "platform/core/Log.h"

namespace platform {

std::unique_ptr<HapticMotor> SdlHapticMotor::Open() {
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL plays a rumble only after a successful rumble init, so a device that fails either
        // test is closed and the next index is tried.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            Log::Info(std::string("Haptics: rumble on ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "device"));
            return std::unique_ptr<HapticMotor>(new SdlHapticMotor(h));
        }
        SDL_HapticClose(h);
    }
    return nullptr;
}

SdlHapticMotor::~SdlHapticMotor() {
    // SDL_Quit closes every haptic device itself; closing after it would touch freed memory.
    if (SDL_WasInit(SDL_INIT_HAPTIC) != 0) SDL_HapticClose(haptic_);
}

void SdlHapticMotor::Rumble(float strength, uint32_t milliseconds) {
    SDL_HapticRumblePlay(haptic_, strength, milliseconds);
}

}  // namespace platform
