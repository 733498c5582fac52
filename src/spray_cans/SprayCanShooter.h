#pragma once
#include "platform/core/Routine.h"

// What the run's can queue asks of the runner it sits on: the shot of a loaded gun, hosted by the queue's manager,
// and whether the run has begun (announced values are shown on the queue only before it).
class SprayCanShooter {
public:
    virtual ~SprayCanShooter();

    virtual platform::Routine Shoot() = 0;
    virtual bool IsRunStarted() const = 0;
};
