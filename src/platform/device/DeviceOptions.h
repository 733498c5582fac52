#pragma once
#include <string>
#include <vector>

namespace platform {

// How the device layer is set up for one run.
struct DeviceOptions {
    std::string profile = "desktop";             // --device NAME (see DeviceProfile)
    std::vector<std::string> deepLinkSchemes;    // link schemes of the game's own, besides http and https
    bool vsync = true;                           // otherwise a frame limiter holds the target frame rate
    bool pauseOnFocusLoss = true;                // the desktop window losing focus pauses the app like a phone call
    std::string title = "Paint Runner";
    std::string videoDriver;                     // SDL video driver ("offscreen": GL with no display); empty: SDL's pick
    double nullFrameTime = 1.0 / 60.0;           // what the null device reports as each frame's length
};

}  // namespace platform
