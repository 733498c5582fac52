/*
 * Works out from the world's unscaled clock which sounds are playing and mirrors that to the audio
 * backend. Play and PlayOneShot fill a Voice through Start; SyncVoices later retires ended voices
 * and passes on changed parameters. A voice stores an anchor, a clip position at a known time, and
 * its present position is computed from that, so a change of speed has to move the anchor first.
 * Without an AudioSystem the voices still run and end by the clock.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace platform {

PR_REGISTER_COMPONENT(AudioSource);

double AudioSource::Now() const { return world().time().unscaledTime(); }

AudioBackend* AudioSource::Backend() const {
    AudioSystem* s = world().GetSystem<AudioSystem>();
    return s ? &s->backend() : nullptr;
}

double AudioSource::PositionOf(const Voice& v, double now) const {
    // With anchorPos 1, anchorTime 10 and pitch 2, the position at time 12 is 5 seconds. A
    // negative pitch counts as 0, and a looping voice's position is not wrapped here.
    return v.anchorPos + (now - v.anchorTime) * std::max(0.0f, pitch_);
}

bool AudioSource::Sounding(const Voice& v, double now) const {
    if (!v.active || !v.clip) return false;
    // A loop has no end, but an empty clip never sounds, which also keeps time() from dividing by
    // a zero length.
    if (v.loop) return v.clip->length() > 0;
    return PositionOf(v, now) < v.clip->length();
}

VoiceParams AudioSource::ParamsOf(const Voice& v) const {
    VoiceParams p;
    p.gain = volume_ * v.volumeScale;
    p.pitch = pitch_;
    p.loop = v.loop;
    p.spatial = spatialBlend_ >= 0.5f;
    if (p.spatial) p.position = transform().position();
    return p;
}

void AudioSource::SetClip(AudioClip* clip) {
    if (clip == clip_) return;
    Release(main_);
    clip_ = clip;
}

// The comparison is false for NaN, which therefore gives 0.
void AudioSource::SetVolume(float v) { volume_ = v >= 0 ? std::min(v, 1.0f) : 0.0f; }

void AudioSource::SetPitch(float p) {
    // A NaN or infinite pitch would spoil the anchors for good, since each new one is computed
    // from the last.
    if (!std::isfinite(p)) return;
    // Keep each voice where it is now, then let it run on at the new speed.
    const double now = Now();
    auto reanchor = [&](Voice& v) {
        if (!v.active) return;
        v.anchorPos = PositionOf(v, now);
        v.anchorTime = now;
    };
    reanchor(main_);
    for (Voice& v : shots_) reanchor(v);
    // Assigned last, because the re-anchoring above must still measure with the old pitch.
    pitch_ = p;
}

void AudioSource::SetLoop(bool on) {
    if (on == loop_) return;
    loop_ = on;
    if (!main_.active || !main_.clip) return;
    const double now = Now();
    const double length = main_.clip->length();
    // Folds the unwrapped position back into the clip: 7 seconds into a 3 second loop becomes 1,
    // leaving 2 seconds to play. Unfolded, the voice would count as finished as soon as looping
    // went off.
    main_.anchorPos = length > 0 ? std::fmod(PositionOf(main_, now), length) : 0;
    main_.anchorTime = now;
    main_.loop = on;
}

void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = std::clamp(std::isfinite(b) ? b : 0.0f, 0.0f, 1.0f); }

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("Cannot ") + what + " on a disabled audio source (" + sceneObject().name() + ")");
    return false;
}

void AudioSource::Start(Voice& v, const AudioClip& clip, float volumeScale, bool loop) {
    // Silences whatever the slot still held and resets its id to 0, which stays 0 if no backend
    // voice is obtained.
    Release(v);
    v.clip = &clip;
    v.anchorTime = Now();
    v.anchorPos = 0;
    v.volumeScale = volumeScale;
    v.loop = loop;
    v.active = true;
    v.order = ++starts_;
    if (AudioSystem* s = world().GetSystem<AudioSystem>()) {
        v.sent = ParamsOf(v);
        v.id = s->backend().StartVoice(clip, v.sent);
        s->Track(*this);
    }
}

void AudioSource::Release(Voice& v) {
    // Id 0 means there is nothing to stop, so releasing a voice twice is harmless, as when
    // OnDestroy follows OnDisable.
    if (v.id)
        if (AudioBackend* b = Backend()) b->StopVoice(v.id);
    v.id = 0;
    v.active = false;
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    if (!clip_) {
        Release(main_);
        return;
    }
    Start(main_, *clip_, 1.0f, loop_);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!CanPlay("play a one-shot")) return;
    if (!clip) {
        Log::Warning("PlayOneShot without a clip on " + sceneObject().name());
        return;
    }
    const double now = Now();
    Voice* slot = nullptr;
    // A finished one-shot may still be marked active until the next SyncVoices, so slots are
    // judged by the clock and not by that flag.
    for (Voice& v : shots_)
        if (!Sounding(v, now)) {
            slot = &v;
            break;
        }
    if (!slot)  // all busy: the oldest one-shot gives way
        slot = &*std::min_element(shots_.begin(), shots_.end(),
                                  [](const Voice& a, const Voice& b) { return a.order < b.order; });
    Start(*slot, *clip, volumeScale >= 0 ? volumeScale : 0.0f, false);
}

void AudioSource::Stop() {
    Release(main_);
    for (Voice& v : shots_) Release(v);
}

bool AudioSource::isPlaying() const {
    const double now = Now();
    if (Sounding(main_, now)) return true;
    for (const Voice& v : shots_)
        if (Sounding(v, now)) return true;
    return false;
}

double AudioSource::time() const {
    const double now = Now();
    if (!Sounding(main_, now)) return 0;
    const double pos = PositionOf(main_, now);
    return main_.loop ? std::fmod(pos, main_.clip->length()) : pos;
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

bool AudioSource::SyncVoices(AudioBackend& backend) {
    const double now = Now();
    bool any = false;
    auto sync = [&](Voice& v) {
        if (!v.active) return;
        if (!Sounding(v, now)) {
            if (v.id) backend.StopVoice(v.id);
            v.id = 0;
            v.active = false;
            return;
        }
        // Set before the id check, so a voice the backend had no room for still keeps the source
        // reported as playing.
        any = true;
        if (!v.id) return;
        const VoiceParams p = ParamsOf(v);
        // Only differences are sent; this is also how a new loop flag from SetLoop reaches the
        // backend.
        if (!(p == v.sent)) {
            backend.UpdateVoice(v.id, p);
            v.sent = p;
        }
    };
    sync(main_);
    for (Voice& v : shots_) sync(v);
    return any;
}

}  // namespace platform
