#pragma once
// The fill scene's state for the game program's dump, as one JSON text:
//   {"holders": {"<holder name>": <stored value>, ...},
//    "runCans": [{"name": "<can name>", "damage": <damage value>}, ...],   (the run's queue, first in line first)
//    "announced": [<announced damage values, oldest first>]}
// Holders are the active objects tagged "Holder"; a scene without run cans gives empty lists.
#include <string>

namespace platform {
class World;
}

struct FillSceneDump {
    static std::string Json(platform::World& world);
};
