#pragma once
// The runner's sound events, held by the level-flow controller's sound holders (MergeGateGameController,
// RunnerGameController) and played on its audio sources. One place, so that the calls can follow the sound holders
// once they are in the build; until then a play only leaves a log line.
#include "runner/RunnerSound.h"

namespace platform {
class Component;
}

struct SoundLink {
    static void PlaySound(platform::Component& host, RunnerSound sound);
};
