#pragma once
// The arcade-idle mode's state for the game program's dump, as one JSON text:
//   {"needs": N still needed by all buildings, "carried": N items on the player's back}
// or null in a scene without the mode.
#include <string>

namespace platform {
class World;
}

struct ArcadeIdleDump {
    static std::string Json(platform::World& world);
};
