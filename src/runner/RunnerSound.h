#pragma once
#include "platform/core/Fields.h"

// The sound events the runner and its spray cans play (held by the level-flow controller's sound holders).
enum class RunnerSound {
    levelEndSound,         // on `source`
    spraySound,            // on `audioSource`
    fillingLiquidSound,    // on `source`
    tripleGateSoundSound,  // on `source`
    collectableSound,      // on `audioSource`
    obstacleSound,         // on `audioSource`
};

const char* RunnerSoundName(RunnerSound s);

PR_ENUM_NAMES(RunnerSound, {"levelEndSound", 0}, {"spraySound", 1}, {"fillingLiquidSound", 2},
              {"tripleGateSoundSound", 3}, {"collectableSound", 4}, {"obstacleSound", 5});
