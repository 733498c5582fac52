/*
 * Maps each sound event to the controller that holds it and to one of the game controller's two
 * audio sources, then plays it there. A missing controller or an unset event ends the call
 * silently.
 */
#include "runner/RunnerSounds.h"

#include "framework/AudioEvent.h"
#include "framework/GameController.h"
#include "framework/MergeGateGameController.h"
#include "framework/RunnerGameController.h"
#include "platform/audio/AudioSource.h"

void RunnerSounds::Play(platform::Component& host, RunnerSound sound) {
    GameController* game = GameController::instance();
    if (!game) return;
    MergeGateGameController* merge = MergeGateGameController::instance();
    RunnerGameController* runner = RunnerGameController::instance();
    AudioEvent* event = nullptr;
    bool onSource = false;  // `source`, else `audioSource`
    // Four events come from the merge-gate controller and two from the runner controller, so each
    // holder is checked on its own: a scene with just one of them still plays that one's sounds.
    switch (sound) {
        case RunnerSound::levelEndSound: event = merge ? merge->levelEndSound : nullptr; onSource = true; break;
        case RunnerSound::spraySound: event = merge ? merge->spraySound : nullptr; break;
        case RunnerSound::fillingLiquidSound: event = merge ? merge->fillingLiquidSound : nullptr; onSource = true; break;
        case RunnerSound::tripleGateSoundSound: event = merge ? merge->tripleGateSoundSound : nullptr; onSource = true; break;
        case RunnerSound::collectableSound: event = runner ? runner->collectableSound : nullptr; break;
        case RunnerSound::obstacleSound: event = runner ? runner->obstacleSound : nullptr; break;
    }
    if (!event) return;
    event->Play(onSource ? game->source.Get() : game->audioSource.Get(), &host);
}
