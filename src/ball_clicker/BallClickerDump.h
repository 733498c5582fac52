#pragma once
// The ball clicker's state for the game program's dump, as one JSON text:
//   {"balls": {"one": N, "two": N, "three": N, "four": N, "five": N}, "freeSlots": N}
// or null in a scene without the ball clicker.
#include <string>

namespace platform {
class World;
}

struct BallClickerDump {
    static std::string Json(platform::World& world);
};
