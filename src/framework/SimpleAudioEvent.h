#pragma once
#include <vector>

#include "framework/AudioEvent.h"

namespace platform {
class AudioClip;
}

// Plays one of its clips, chosen at random, at a fixed volume and pitch.
class SimpleAudioEvent : public AudioEvent {
public:
    static constexpr const char* kAssetClass = "SimpleAudioEvent";
    const char* AssetClass() const override { return kAssetClass; }
    void Fields(platform::FieldVisitor& f) override;

    std::vector<platform::AudioClip*> clips;
    float volume = 0.7f;
    float pitch = 1.0f;

    // Nothing when there are no clips; the source is then left as it was.
    void Play(platform::AudioSource* audioSource, platform::Component* monoBehaviour = nullptr) override;
};
