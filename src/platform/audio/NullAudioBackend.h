#pragma once
#include "platform/audio/AudioBackend.h"

namespace platform {

// No sound at all: headless runs without OpenAL, or a machine where no output device opens.
class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    void SetListenerGain(float) override {}
    void SetListenerPose(Vec3, Vec3, Vec3) override {}
    VoiceId StartVoice(const AudioClip&, const VoiceParams&) override { return ++last_ == 0 ? ++last_ : last_; }
    void UpdateVoice(VoiceId, const VoiceParams&) override {}
    void StopVoice(VoiceId) override {}
    void Update() override {}

private:
    VoiceId last_ = 0;
};

}  // namespace platform
