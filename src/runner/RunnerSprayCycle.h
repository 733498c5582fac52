#pragma once
// The runner's spray cycle: one shot fires every can on the gun's mount (effects and paint colliders on for 0.16 s,
// the shot's damage set per can), throws the spent cans off and hands them back to the queue, and asks for the next
// load once the mount is empty. The routines are hosted by whoever starts them (the can queue starts Shoot).
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
}
class PlayerController;

class RunnerSprayCycle {
public:
    explicit RunnerSprayCycle(PlayerController& runner) : runner_(runner) {}

    platform::Routine Shoot();
    platform::Routine ShootEnd(platform::Ref<platform::SceneObject> spray, int index);
    platform::Routine ResetSprayCans(platform::Ref<platform::SceneObject> sprayCan, int index);

private:
    PlayerController& runner_;
};
