/*
 * Adds two sound references to the base controller's fields and publishes the instance only after
 * the base Awake has registered it, so a duplicate never replaces it.
 */
#include "framework/RunnerGameController.h"

#include "framework/AudioEvent.h"
#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(RunnerGameController);

void RunnerGameController::Fields(platform::FieldVisitor& f) {
    GameController::Fields(f);
    f("collectableSound", collectableSound);
    f("obstacleSound", obstacleSound);
}

void RunnerGameController::Awake() {
    GameController::Awake();
    if (registered()) instance_ = platform::Ref<RunnerGameController>(this);
}
