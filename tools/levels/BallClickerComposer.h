#pragma once
// The ball clicker scene: a small stage with the ten ball slots under a camera that frames them and the merge point,
// the mode's level-flow controller, and a canvas with its gameplay panel (tap area, wallet, pause, back to the modes
// screen), the add and merge buttons, and the pause and settings panels.
#include <string>
#include <vector>

#include "levels/DescriptionReader.h"
#include "levels/FramePart.h"

namespace levels {

class BallClickerComposer {
public:
    // `description` is the descriptions' "ballClicker" value: {"gameSpeed": seconds per hop}; `upgrades` the shared
    // upgrade assets, to which the mode's own are added for the first-run defaults.
    Json Compose(const Json& description, const std::vector<std::string>& upgrades, const FrameLook& look,
                 Problems& problems);
};

}  // namespace levels
