#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/System.h"

namespace platform {

class AudioSource;

// Where the sound goes.
enum class AudioOutput {
    Device,    // the machine's default output through OpenAL; silent when there is none
    Headless,  // OpenAL Soft with its null driver (ALSOFT_DRIVERS=null): mixes into nothing
    Silent,    // no OpenAL at all
};

// The world's sound output and master volume (the listener's gain), reached through world.GetSystem<AudioSystem>().
// Audio sources work without it, silently.
class AudioSystem : public System {
public:
    explicit AudioSystem(AudioOutput output = AudioOutput::Device);
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // 0 mutes everything, 1 is full volume.
    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    // Where the ears are, for sources with a spatial blend (the camera, usually).
    void SetListenerPose(Vec3 position, Quat rotation);

    AudioBackend& backend() { return *backend_; }
    const char* backendName() const { return backend_->name(); }

    // Sources with sound in the backend; the system brings their voices up to date at the end of every frame.
    void Track(AudioSource& source);
    size_t trackedSources() const { return tracked_.size(); }

    int order() const override { return 900; }
    void EndOfFrame(World& world) override;

private:
    std::unique_ptr<AudioBackend> backend_;
    float masterVolume_ = 1;
    std::vector<Ref<AudioSource>> tracked_;
};

}  // namespace platform
