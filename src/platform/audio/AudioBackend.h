#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace platform {

class AudioClip;

// How a playing sound should sound right now.
struct VoiceParams {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    bool spatial = false;  // positioned in the world; otherwise it plays straight to the speakers
    Vec3 position{0, 0, 0};
    bool operator==(const VoiceParams&) const = default;
};

// The sound output behind the audio sources. It only makes noise: whether a source is playing is decided by the
// source from the world's clock, never by asking the backend, so runs are the same with or without a sound card.
class AudioBackend {
public:
    using VoiceId = uint32_t;  // 0 is no voice

    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // The master volume.
    virtual void SetListenerGain(float gain) = 0;
    virtual void SetListenerPose(Vec3 position, Vec3 forward, Vec3 up) = 0;

    // Starts the clip from its beginning; 0 when no voice is free (the sound is skipped).
    virtual VoiceId StartVoice(const AudioClip& clip, const VoiceParams& params) = 0;
    // Ids of voices that ended or were taken for another sound are ignored.
    virtual void UpdateVoice(VoiceId voice, const VoiceParams& params) = 0;
    virtual void StopVoice(VoiceId voice) = 0;
    // Once per frame: reclaims finished voices.
    virtual void Update() = 0;
};

}  // namespace platform
