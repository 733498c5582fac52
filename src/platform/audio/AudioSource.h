#pragma once
#include <array>
#include <cstdint>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {

// Plays clips on its scene object: one main clip (Play, Stop, loop) plus overlapping one-shots (PlayOneShot).
// Whether it is playing follows the world's unscaled clock, not the sound card: a clip of length L at pitch p plays
// for L / p seconds from the frame it starts, so headless runs and tests see exactly what a player would hear.
// Like any game engine's audio, it keeps playing while the time scale is 0 (the pause panel mutes the master volume).
class AudioSource : public Component {
    PR_COMPONENT(AudioSource)
public:
    void Fields(FieldVisitor& f) override {
        f("clip", clip_);
        f("volume", volume_);
        f("pitch", pitch_);
        f("loop", loop_);
        f("playOnAwake", playOnAwake_);
        f("spatialBlend", spatialBlend_);
    }

    AudioClip* clip() const { return clip_; }
    // A different clip stops the main clip (one-shots go on).
    void SetClip(AudioClip* clip);
    float volume() const { return volume_; }
    void SetVolume(float v);  // 0..1
    // Playback speed and tone together; 0 holds the sound where it is.
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    bool loop() const { return loop_; }
    // Turning it off lets the current round finish.
    void SetLoop(bool on);
    // Play the clip when the source is enabled (its object activated or created active).
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    // 0: straight to the speakers; 0.5 and more: placed at the object's position.
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float b);

    // Plays the clip from its start (restarting it if it plays). Nothing without a clip or while disabled.
    void Play();
    // Plays `clip` once over whatever plays, at volume x volumeScale, without touching the main clip.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    // Stops the main clip and the one-shots.
    void Stop();
    // The main clip or a one-shot is still sounding.
    bool isPlaying() const;
    // Seconds into the main clip (wrapping when it loops); 0 when it does not play.
    double time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Once per frame, by the audio system: ends finished voices and sends changed volume, pitch and position.
    // False when nothing plays any more.
    bool SyncVoices(AudioBackend& backend);

    static constexpr int kMaxOneShots = 8;

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        double anchorTime = 0;  // unscaled world time at which the voice was at anchorPos
        double anchorPos = 0;   // seconds into the clip
        float volumeScale = 1;
        bool loop = false;
        bool active = false;
        uint64_t order = 0;  // start order, to replace the oldest one-shot
        AudioBackend::VoiceId id = 0;
        VoiceParams sent;
    };
    double Now() const;
    double PositionOf(const Voice& v, double now) const;
    bool Sounding(const Voice& v, double now) const;
    VoiceParams ParamsOf(const Voice& v) const;
    void Start(Voice& v, const AudioClip& clip, float volumeScale, bool loop);
    void Release(Voice& v);
    AudioBackend* Backend() const;
    bool CanPlay(const char* what) const;

    AudioClip* clip_ = nullptr;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0;

    Voice main_;
    std::array<Voice, kMaxOneShots> shots_{};
    uint64_t starts_ = 0;
};

}  // namespace platform
