#pragma once
// The runner's steering on a running frame: the first one starts the spline follower; a drag moves the runner
// sideways within the platform's limits and turns the gun's wheel. Also scrolls the track's bands.
#include "platform/motion/Tween.h"

class PlayerController;

class RunnerSteering {
public:
    explicit RunnerSteering(PlayerController& runner) : runner_(runner) {}

    void Steer();
    void ScrollBands();

private:
    PlayerController& runner_;
    platform::Tween wheelTween_;
    bool warnedNoFollower_ = false;
};
