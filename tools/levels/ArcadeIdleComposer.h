#pragma once
// An arcade-idle level scene, seen from above at a slant: a fenced field with collect zones that make resources
// and buildings that need them, the walking character, the mode's level-flow controller, and a canvas with the
// start, gameplay (with its joystick), level-completed, pause and settings panels.
#include <string>
#include <vector>

#include "levels/DescriptionReader.h"
#include "levels/FramePart.h"

namespace levels {

class ArcadeIdleComposer {
public:
    // `level` is the level entry ("mode": "arcadeIdle"); its keys are described in tools/levels/levels.json's
    // arcade-idle entries: "field", "player", "times", "carry", "collect" and "buildings". `upgrades` are the
    // shared upgrade assets for the first-run defaults.
    Json Compose(DescriptionReader& level, const std::vector<std::string>& upgrades, const FrameLook& look);
};

}  // namespace levels
