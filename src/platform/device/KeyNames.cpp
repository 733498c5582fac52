#include "platform/device/KeyNames.h"

#ifdef __EMSCRIPTEN__
#include "platform/device/WebKeyNames.h"
#else
#include <SDL2/SDL.h>
#endif

#include <string>

namespace platform {

bool IsKeyName(std::string_view name) {
#ifdef __EMSCRIPTEN__
    // The browser build has no SDL: the names its device delivers are the desktop's, listed there.
    return IsWebKeyName(name);
#else
    const std::string text(name);
    // SDL looks names up ignoring case; the game compares them exactly, so only SDL's own spelling counts.
    const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
    return key != SDLK_UNKNOWN && text == SDL_GetKeyName(key);
#endif
}

}  // namespace platform
