/*
 * Plays a sound for each of the merge objects' two static events while this component is enabled,
 * using the audio source of the GameController.
 */
#include "merge_runner/RunnerMergeSoundController.h"

#include "framework/AudioEvent.h"
#include "framework/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(RunnerMergeSoundController);

void RunnerMergeSoundController::Fields(platform::FieldVisitor& f) {
    f("placedSound", placedSound);
    f("chosenSound", chosenSound);
}

void RunnerMergeSoundController::OnEnable() {
    // The events are static and outlive this component, so each subscription needs its match in
    // OnDisable; a leftover one would still call a disabled component.
    RunnerMergeGateController::OnGateObjectPlaced.Subscribe(this, &RunnerMergeSoundController::Placed);
    RunnerMergeGateController::ResetSkin.Subscribe(this, &RunnerMergeSoundController::Chosen);
}

void RunnerMergeSoundController::OnDisable() {
    RunnerMergeGateController::OnGateObjectPlaced.Unsubscribe(this, &RunnerMergeSoundController::Placed);
    RunnerMergeGateController::ResetSkin.Unsubscribe(this, &RunnerMergeSoundController::Chosen);
}

void RunnerMergeSoundController::Placed() { Play(placedSound); }

void RunnerMergeSoundController::Chosen(RunnerMergeGateController::ObjectTypes) { Play(chosenSound); }

void RunnerMergeSoundController::Play(AudioEvent* sound) {
    GameController* game = GameController::instance();
    // An unset sound or an absent GameController makes the event pass silently.
    if (sound && game) sound->Play(game->audioSource.Get(), this);
}
