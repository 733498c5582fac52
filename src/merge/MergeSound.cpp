/*
 * Looks up the event asset that the level-flow controller holds for the requested sound and plays
 * it through the game controller's audio source.
 */
#include "merge/MergeSound.h"

#include "framework/AudioEvent.h"
#include "framework/GameController.h"
#include "framework/MergeGateGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

void MergeSoundPlayer::Play(platform::Component& host, MergeSound sound) {
    // Listeners are told before the controllers are looked up, so a request is reported even when
    // nothing can be played.
    if (OnPlayed.HasSubscribers()) OnPlayed.Raise(sound, &host.sceneObject());
    GameController* game = GameController::instance();
    MergeGateGameController* holder = MergeGateGameController::instance();
    if (!game || !holder) return;
    AudioEvent* event = nullptr;
    switch (sound) {
        case MergeSound::gateSelectSound: event = holder->gateSelectSound; break;
        case MergeSound::gateDropSound: event = holder->gateDropSound; break;
        case MergeSound::addRingSound: event = holder->addRingSound; break;
        case MergeSound::mergeSound: event = holder->mergeSound; break;
        case MergeSound::liquidSound: event = holder->liquidSound; break;
        case MergeSound::gateRefusedSound: event = holder->gateRefusedSound; break;
    }
    // An event left unassigned on the controller makes its sound silent.
    if (event) event->Play(game->audioSource.Get(), &host);
}
