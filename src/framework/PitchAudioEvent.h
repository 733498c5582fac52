#pragma once
#include <vector>

#include "framework/AudioEvent.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class AudioClip;
}
class GameController;

// A sound that climbs in tone when it repeats quickly: each play sounds at the pitch reached so far and raises the
// next play's pitch by pitchIncrease (up to endPitch); after pitchDuration seconds of quiet it starts again from
// startPitch. The reset is timed on the level-flow controller, so a pause holds it and a scene load drops it (the
// pitch then stays raised until the next play's reset).
class PitchAudioEvent : public AudioEvent {
public:
    static constexpr const char* kAssetClass = "PitchAudioEvent";
    const char* AssetClass() const override { return kAssetClass; }
    void Fields(platform::FieldVisitor& f) override;

    std::vector<platform::AudioClip*> clips;
    float volume = 0.7f;
    float startPitch = 1.0f;
    float endPitch = 1.4f;
    float pitchIncrease = 0.01f;
    float pitchDuration = 2.0f;

    void Play(platform::AudioSource* audioSource, platform::Component* monoBehaviour = nullptr) override;

    // The pitch of the next play.
    float currentPitch();

private:
    platform::Routine ResetRoutine();

    float currentPitch_ = 1.0f;
    bool pitchReady_ = false;  // the pitch starts at startPitch once the authored values are in
    platform::Ref<GameController> resetHost_;
    platform::RoutineHandle resetRoutine_;
};
