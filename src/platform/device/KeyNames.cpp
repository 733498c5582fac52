#include "platform/device/KeyNames.h"

#include <SDL2/SDL.h>

#include <string>

namespace platform {

bool IsKeyName(std::string_view name) {
    const std::string text(name);
    // SDL looks names up ignoring case; the game compares them exactly, so only SDL's own spelling counts.
    const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
    return key != SDLK_UNKNOWN && text == SDL_GetKeyName(key);
}

}  // namespace platform
