/*
 * Chooses a sound backend at construction and passes the master volume and listener pose on to it.
 * Sources join through Track. At the end of a frame each tracked source syncs its voices with the
 * backend, and only then does the backend run its own Update. backend_ is never null, because a
 * missing one is replaced by the silent backend, so the methods use it unchecked.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
std::unique_ptr<AudioBackend> OpenBackend(AudioOutput output) {
    if (output == AudioOutput::Silent) return std::make_unique<NullAudioBackend>();
    // OpenAL Soft reads its driver list once, when the first device opens.
    if (output == AudioOutput::Headless) setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    if (auto al = OpenAlBackend::Open(error)) {
        Log::Info("Audio: OpenAL on " + al->deviceName());
        return al;
    }
    Log::Warning("Audio: " + error + "; sound is off");
    return std::make_unique<NullAudioBackend>();
}
}  // namespace

AudioSystem::AudioSystem(AudioOutput output) : AudioSystem(OpenBackend(output)) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {
    backend_->SetListenerGain(masterVolume_);
    tracked_.reserve(64);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = volume >= 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN mutes too
    backend_->SetListenerGain(masterVolume_);
}

void AudioSystem::SetListenerPose(Vec3 position, Quat rotation) {
    // The backend takes axes instead of a quaternion: local +Z turned by the rotation is forward,
    // local +Y is up.
    backend_->SetListenerPose(position, rotation * Vec3(0, 0, 1), rotation * Vec3(0, 1, 0));
}

void AudioSystem::Track(AudioSource& source) {
    // A source is kept once however often it is tracked, so its voices sync once a frame.
    for (const Ref<AudioSource>& r : tracked_)
        if (r.Get() == &source) return;
    tracked_.emplace_back(&source);
}

void AudioSystem::EndOfFrame(World&) {
    // Drops sources that were destroyed and those whose SyncVoices returns false; such a source
    // has to be tracked again to be synced.
    std::erase_if(tracked_, [this](const Ref<AudioSource>& r) {
        AudioSource* s = r.Get();
        return !s || !s->SyncVoices(*backend_);
    });
    backend_->Update();
}

}  // namespace platform
