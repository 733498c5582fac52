/*
 * Plays clips through a pool of at most kMaxVoices OpenAL sources. StartVoice finds or uploads the
 * clip's buffer, claims a slot and returns an id that packs the slot index with the slot's
 * generation. UpdateVoice and StopVoice resolve that id through Find and ignore it once the slot
 * has been freed or reused. Update frees the slots whose sound has ended, so it has to run
 * regularly for voices to become available again. AL calls act on the current context, which is
 * why the entry points that make them call MakeCurrent first.
 */
#include "platform/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }
// The low 8 bits of an id are the slot index, enough for the 64 voices, and the upper 24 are the
// generation. Id 0x305 is slot 5, generation 3.
uint32_t IndexOf(AudioBackend::VoiceId id) { return id & 0xFF; }
uint32_t GenerationOf(AudioBackend::VoiceId id) { return id >> 8; }
}  // namespace

OpenAlBackend::OpenAlBackend(void* device, void* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
    const ALCchar* n = alcGetString(Dev(device_), ALC_DEVICE_SPECIFIER);
    deviceName_ = n ? n : "";
    // The distance model belongs to the current context, so this has to come before it is set.
    MakeCurrent();
    // Inverse-distance fall-off, clamped: full volume within one unit, as game engines usually default to.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    voices_.reserve(kMaxVoices);
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio output device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        error = "cannot create an OpenAL context";
        // No backend object exists yet to own the device, so it is closed by hand here.
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context, false));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback devices";
        return nullptr;
    }
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device) {
        error = "cannot open an OpenAL loopback device";
        return nullptr;
    }
    // Key and value pairs ended by a zero. They fix the stereo float layout that Render's output
    // buffer is sized for.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, sampleRate, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        error = "cannot create an OpenAL loopback context";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context, true));
}

OpenAlBackend::~OpenAlBackend() {
    // Teardown runs from the inside out. Sources go before buffers, since OpenAL refuses to delete
    // a buffer still attached to a source; the context is released before it is destroyed, and the
    // device closes last.
    MakeCurrent();
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    if (alcGetCurrentContext() == Ctx(context_)) alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
    alcCloseDevice(Dev(device_));
}

bool OpenAlBackend::MakeCurrent() const {
    // Several worlds (tests) may each have a backend; AL calls go to the current context.
    if (alcGetCurrentContext() == Ctx(context_)) return true;
    return alcMakeContextCurrent(Ctx(context_)) == ALC_TRUE;
}

void OpenAlBackend::SetListenerGain(float gain) {
    if (!MakeCurrent()) return;
    alListenerf(AL_GAIN, std::max(0.0f, gain));
}

void OpenAlBackend::SetListenerPose(Vec3 position, Vec3 forward, Vec3 up) {
    if (!MakeCurrent()) return;
    // The game's world is left-handed (Z forward); OpenAL's is right-handed (-Z forward): mirror Z.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    const ALfloat orientation[] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

// Returns the AL buffer for a clip, uploading it on first use and keeping it under the clip's id
// until the backend is destroyed. Returns 0 when the upload fails; a failure is not remembered, so
// the next play tries again.
unsigned OpenAlBackend::BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(clip.id()); it != buffers_.end()) return it->second;
    std::vector<int16_t> pcm(clip.samples().size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        // Clamping first keeps the scaled value inside 16 bits: 1.7 becomes 1 and then 32767, -1
        // becomes -32767, and 0.5 gives 16383.5, which rounds to 16384.
        const float s = std::clamp(clip.samples()[i], -1.0f, 1.0f);
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    ALuint buffer = 0;
    // Clears an error left by an earlier call, so the check below reports on this upload alone.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("Audio: cannot load the clip " + clip.name() + " into OpenAL");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.emplace(clip.id(), buffer);
    return buffer;
}

bool OpenAlBackend::Finished(const Voice& v) const {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // A source that has never played is in the initial state and counts as finished too.
    return state == AL_STOPPED || state == AL_INITIAL;
}

// Takes a free slot, else grows the pool, else takes over the slot that started longest ago.
// Returns 0 when the clip is empty, the context or buffer is unavailable, or no source could ever
// be made.
AudioBackend::VoiceId OpenAlBackend::StartVoice(const AudioClip& clip, const VoiceParams& params) {
    if (clip.frameCount() == 0 || !MakeCurrent()) return 0;
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    // Finished voices were reclaimed by Update() this frame; asking OpenAL about each one again here would cost a
    // context lock per voice.
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!v.busy) {
            slot = &v;
            break;
        }
    // Sources are made on demand. If OpenAL runs out before kMaxVoices, slot stays null and the
    // search for the oldest voice below takes over.
    if (!slot && static_cast<int>(voices_.size()) < kMaxVoices) {
        Voice v;
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() == AL_NO_ERROR) {
            voices_.push_back(v);
            slot = &voices_.back();
        }
    }
    if (!slot) {
        // Every voice busy: the oldest sound gives way.
        if (voices_.empty()) return 0;
        slot = &*std::min_element(voices_.begin(), voices_.end(),
                                  [](const Voice& a, const Voice& b) { return a.started < b.started; });
    }
    // OpenAL rejects a buffer change on a playing source, and a slot taken from a busy voice may
    // still be playing.
    alSourceStop(slot->source);
    alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(buffer));
    // A new generation makes ids handed out earlier for this slot stale, so their holders cannot
    // alter the new sound. A fresh slot goes from 1 to 2, so the first voice in slot 3 gets (2 <<
    // 8) | 3 = 515.
    if ((++slot->generation & 0xFFFFFF) == 0) ++slot->generation;  // id 0 means no voice
    slot->busy = true;
    slot->started = ++startCount_;
    // Gain, pitch and position are set before playing, so the sound does not begin with the slot's
    // previous settings.
    Apply(*slot, params);
    alSourcePlay(slot->source);
    const auto index = static_cast<uint32_t>(slot - voices_.data());
    return (slot->generation << 8) | index;
}

OpenAlBackend::Voice* OpenAlBackend::Find(VoiceId id) {
    const uint32_t index = IndexOf(id);
    if (id == 0 || index >= voices_.size()) return nullptr;
    Voice& v = voices_[index];
    // The shift in StartVoice drops the top 8 bits of the generation, so the stored one is masked
    // to 24 bits before comparing.
    return v.busy && (v.generation & 0xFFFFFF) == GenerationOf(id) ? &v : nullptr;
}

void OpenAlBackend::Apply(Voice& v, const VoiceParams& p) {
    alSourcef(v.source, AL_GAIN, std::max(0.0f, p.gain));
    // OpenAL refuses a zero pitch; the source's own clock already holds a sound at pitch 0.
    alSourcef(v.source, AL_PITCH, std::clamp(p.pitch, 0.001f, 10.0f));
    alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(v.source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    } else {
        // Position zero relative to the listener keeps a non-spatial sound at the ears wherever
        // the listener moves. Both values are written in either branch, because a reused source
        // keeps its old ones.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
    }
}

void OpenAlBackend::UpdateVoice(VoiceId id, const VoiceParams& params) {
    if (!MakeCurrent()) return;
    if (Voice* v = Find(id)) Apply(*v, params);
}

void OpenAlBackend::StopVoice(VoiceId id) {
    if (!MakeCurrent()) return;
    if (Voice* v = Find(id)) {
        alSourceStop(v->source);
        v->busy = false;
    }
}

void OpenAlBackend::Update() {
    if (!MakeCurrent()) return;
    // Until this runs, a voice that has ended still counts as busy, both in activeVoices and when
    // StartVoice looks for a free slot.
    for (Voice& v : voices_)
        if (v.busy && Finished(v)) v.busy = false;
}

void OpenAlBackend::Render(float* out, int frames) {
    if (!loopback_ || frames <= 0) return;
    MakeCurrent();
    // Looked up on the first call and then shared by every loopback backend in the process.
    static auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (render) render(Dev(device_), out, frames);
}

int OpenAlBackend::activeVoices() const {
    int n = 0;
    for (const Voice& v : voices_)
        if (v.busy) ++n;
    return n;
}

}  // namespace platform
