#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

// Sound through OpenAL Soft: one AL source per voice from a pool, one AL buffer per clip (made on first play).
// With ALSOFT_DRIVERS=null it mixes into nothing; a loopback device mixes into memory (tests).
class OpenAlBackend final : public AudioBackend {
public:
    // The default output device; nullptr with `error` when none opens.
    static std::unique_ptr<OpenAlBackend> Open(std::string& error);
    // A device that renders into memory on Render() instead of playing (stereo float at `sampleRate`).
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int sampleRate, std::string& error);
    ~OpenAlBackend() override;

    const char* name() const override { return "openal"; }
    const std::string& deviceName() const { return deviceName_; }
    void SetListenerGain(float gain) override;
    void SetListenerPose(Vec3 position, Vec3 forward, Vec3 up) override;
    VoiceId StartVoice(const AudioClip& clip, const VoiceParams& params) override;
    void UpdateVoice(VoiceId voice, const VoiceParams& params) override;
    void StopVoice(VoiceId voice) override;
    void Update() override;

    // Loopback devices only: mixes `frames` stereo frames into `out` (2 floats per frame).
    void Render(float* out, int frames);
    int activeVoices() const;

    static constexpr int kMaxVoices = 64;

private:
    struct Voice {
        unsigned source = 0;
        uint32_t generation = 1;
        bool busy = false;
        uint64_t started = 0;  // order of starting, to take the oldest when all are busy
    };
    OpenAlBackend(void* device, void* context, bool loopback);
    bool MakeCurrent() const;
    unsigned BufferFor(const AudioClip& clip);
    Voice* Find(VoiceId id);
    void Apply(Voice& v, const VoiceParams& p);
    bool Finished(const Voice& v) const;

    void* device_;   // ALCdevice*
    void* context_;  // ALCcontext*
    bool loopback_;
    std::string deviceName_;
    std::vector<Voice> voices_;
    std::unordered_map<uint64_t, unsigned> buffers_;  // clip id -> AL buffer
    uint64_t startCount_ = 0;
};

}  // namespace platform
