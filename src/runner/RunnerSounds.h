#pragma once
// Plays one of the runner's sound events from the level-flow controller's sound holders on the controller's audio
// source for it. A scene whose controller holds no such sound plays nothing.
#include "runner/RunnerSound.h"

namespace platform {
class Component;
}

struct RunnerSounds {
    static void Play(platform::Component& host, RunnerSound sound);
};
