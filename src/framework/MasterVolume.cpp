#include "framework/MasterVolume.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

void MasterVolume::Set(platform::World& world, float volume) {
    // A world without sound output plays nothing, so there is nothing to turn down.
    if (auto* audio = world.GetSystem<platform::AudioSystem>()) audio->SetMasterVolume(volume);
}

float MasterVolume::Get(const platform::World& world) {
    const auto* audio = world.GetSystem<platform::AudioSystem>();
    return audio ? audio->masterVolume() : 1.0f;
}
