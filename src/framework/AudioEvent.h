#pragma once
#include <vector>

#include "platform/core/Asset.h"

namespace platform {
class AudioClip;
class AudioSource;
class Component;
}  // namespace platform

// A sound of the game as an authored data asset: it knows its clips, volume and pitch and plays itself on the audio
// source it is handed. `monoBehaviour` is the caller's component; no variant needs it.
class AudioEvent : public platform::Asset {
public:
    static constexpr const char* kAssetClass = "AudioEvent";  // what fields of this type ask for, in messages

    virtual void Play(platform::AudioSource* audioSource, platform::Component* monoBehaviour = nullptr) = 0;

protected:
    // A clip at a uniformly random index (the source's world's generator); nullptr when there is none.
    static platform::AudioClip* PickClip(const std::vector<platform::AudioClip*>& clips, platform::AudioSource& source);
    // False, with a log line naming the sound, when the caller has no source to play on.
    bool HaveSource(const platform::AudioSource* source) const;
};
