/*
 * Hands out audio sources from a pool that belongs to the one registered controller. Awake fills
 * the pool, GetAvailableSource looks for an idle source, and both rely on CreateAudioSource to add
 * one.
 */
#include "framework/AudioController.h"

#include "framework/RequiredField.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

PR_REGISTER_COMPONENT(AudioController);

void AudioController::Fields(platform::FieldVisitor& f) { f("audioSourcePrefab", audioSourcePrefab); }

void AudioController::Awake() {
    // Has to run before RegisterSingleton: instance() is still null only for the first controller,
    // and later ones must not be marked to survive.
    if (!instance()) sceneObject().SetSurvivesLoad(true);
    if (!RegisterSingleton()) return;
    if (!RequiredField::Check(*this, "audioSourcePrefab", audioSourcePrefab)) return;
    for (int i = 0; i < kInitialSources; ++i) CreateAudioSource();
}

platform::AudioSource* AudioController::GetAvailableSource() {
    // An entry whose object is gone or has lost its AudioSource is passed over, not removed.
    for (const auto& entry : audioSources) {
        platform::SceneObject* o = entry.Get();
        auto* source = o ? o->GetComponent<platform::AudioSource>() : nullptr;
        if (source && !source->isPlaying()) return source;
    }
    return CreateAudioSource();
}

platform::AudioSource* AudioController::CreateAudioSource() {
    if (!audioSourcePrefab) {
        platform::Log::Error("AudioController on \"" + sceneObject().name() + "\": no audio source template to make a source from");
        return nullptr;
    }
    // Parented to the controller, so the sources live and die with it.
    platform::SceneObject* o = platform::Instantiate(world(), *audioSourcePrefab, &transform());
    if (!o) return nullptr;  // the content module has said why
    o->transform().SetLocalPosition(platform::Vec3(0, 0, 0));
    auto* source = o->GetComponent<platform::AudioSource>();
    if (!source) {
        platform::Log::Error("AudioController: the template \"" + audioSourcePrefab->name() + "\" has no AudioSource");
        // Destroyed before it enters the pool, so a bad template leaves no stray object behind.
        world().Destroy(*o);
        return nullptr;
    }
    audioSources.emplace_back(o);
    return source;
}
