/*
 * Stores the gains, listener position and voices it is given, and counts updates and frames, so
 * tests can compare them with what the sources asked for. It plays nothing and never ends a voice
 * by itself: a voice counts as playing until StopVoice is called.
 */
#pragma once
// An audio backend that remembers what it was asked to do.
#include <map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace audio_test {

class FakeAudioBackend final : public platform::AudioBackend {
public:
    struct Voice {
        const platform::AudioClip* clip;
        platform::VoiceParams params;
        bool stopped = false;
    };
    const char* name() const override { return "fake"; }
    void SetListenerGain(float g) override { listenerGains.push_back(g); }
    void SetListenerPose(platform::Vec3 p, platform::Vec3, platform::Vec3) override { listener = p; }
    VoiceId StartVoice(const platform::AudioClip& clip, const platform::VoiceParams& params) override {
        // Incremented first, so ids start at 1 and are not reused.
        voices[++last] = {&clip, params};
        return last;
    }
    void UpdateVoice(VoiceId id, const platform::VoiceParams& params) override {
        ++updates;
        voices.at(id).params = params;
    }
    // Marked instead of erased, so a test can still read its parameters. An unknown id makes at()
    // throw.
    void StopVoice(VoiceId id) override { voices.at(id).stopped = true; }
    void Update() override { ++frames; }

    int Playing() const {
        int n = 0;
        for (const auto& [id, v] : voices) n += v.stopped ? 0 : 1;
        return n;
    }

    std::vector<float> listenerGains;
    platform::Vec3 listener{0, 0, 0};
    std::map<VoiceId, Voice> voices;
    VoiceId last = 0;
    int updates = 0, frames = 0;
};

}  // namespace audio_test
