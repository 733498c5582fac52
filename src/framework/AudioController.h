#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace platform {
class AudioSource;
class SceneObject;
class Template;
}  // namespace platform

// A pool of audio sources for the play-sound helpers. The first controller lives for the whole app together with its
// pool (it survives scene loads); the pool starts with five sources, grows by one whenever all are busy and never
// shrinks.
class AudioController : public platform::Singleton<AudioController> {
    PR_COMPONENT(AudioController)

public:
    static constexpr int kInitialSources = 5;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;

    // The first source of the pool that is not playing, or a new one when all are busy. nullptr (logged) when the
    // template makes no audio source.
    platform::AudioSource* GetAvailableSource();
    platform::AudioSource* CreateAudioSource();

    size_t poolSize() const { return audioSources.size(); }

private:
    const platform::Template* audioSourcePrefab = nullptr;
    std::vector<platform::Ref<platform::SceneObject>> audioSources;
};
