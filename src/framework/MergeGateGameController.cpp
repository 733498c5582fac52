/*
 * Exposes the sound references to the field visitor after the base controller's own fields, and
 * publishes one instance through which other code reaches those sounds. The base Awake has to run
 * first, because it settles whether this controller is the registered one.
 */
#include "framework/MergeGateGameController.h"

#include "framework/AudioEvent.h"
#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(MergeGateGameController);

void MergeGateGameController::Fields(platform::FieldVisitor& f) {
    GameController::Fields(f);
    f("gateSelectSound", gateSelectSound);
    f("gateDropSound", gateDropSound);
    f("addRingSound", addRingSound);
    f("mergeSound", mergeSound);
    f("liquidSound", liquidSound);
    f("gateRefusedSound", gateRefusedSound);
    f("fillingLiquidSound", fillingLiquidSound);
    f("spraySound", spraySound);
    f("levelEndSound", levelEndSound);
    f("tripleGateSoundSound", tripleGateSoundSound);
}

void MergeGateGameController::Awake() {
    GameController::Awake();
    // A duplicate has removed itself; the registered controller stays the sound holder.
    if (registered()) instance_ = platform::Ref<MergeGateGameController>(this);
}
