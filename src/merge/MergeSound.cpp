#include "merge/MergeSound.h"

#include "platform/core/Component.h"

// The merge game's sound holder is not in the build yet; the request goes out on OnPlayed, where it can be wired
// to the holder's events without touching the callers.
void MergeSoundPlayer::Play(platform::Component& host, MergeSound sound) {
    if (OnPlayed.HasSubscribers()) OnPlayed.Raise(sound, &host.sceneObject());
}
