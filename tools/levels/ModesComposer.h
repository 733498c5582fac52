#pragma once
// The modes screen: one button per mode of the game, top to bottom, each with its name and a short line; the entry
// without a scene opens the player's current level. Modes are added by adding entries to the descriptions.
#include <string>
#include <vector>

#include "levels/DescriptionReader.h"

namespace levels {

class ModesComposer {
public:
    // `list` is the descriptions' "modes" value: {"title": T, "entries": [{"title", "line", "scene", "colour"}]};
    // `scenes` is the build list the entries' scenes must be in.
    Json Compose(const Json& list, const std::vector<std::string>& scenes, V4 sky, Problems& problems);
};

}  // namespace levels
