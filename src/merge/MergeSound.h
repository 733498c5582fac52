#pragma once
// The fill scene's sound events (held by the merge game's level-flow controller) and the one call that plays them.
#include "platform/core/Event.h"
#include "platform/core/Fields.h"

namespace platform {
class Component;
class SceneObject;
}  // namespace platform

enum class MergeSound { gateSelectSound, gateDropSound, addRingSound, mergeSound, liquidSound, gateRefusedSound };

PR_ENUM_NAMES(MergeSound, {"gateSelectSound", 0}, {"gateDropSound", 1}, {"addRingSound", 2}, {"mergeSound", 3},
              {"liquidSound", 4}, {"gateRefusedSound", 5});

struct MergeSoundPlayer {
    // Raised for every sound asked for, with the object that asked (the sound's context); tests listen here.
    static inline platform::Event<MergeSound, platform::SceneObject*> OnPlayed;

    // Plays the event on the level-flow controller's audio source; `host` is the component that plays it.
    static void Play(platform::Component& host, MergeSound sound);
};
