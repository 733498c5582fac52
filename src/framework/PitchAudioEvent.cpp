/*
 * Plays a clip at a pitch that climbs with quick repeats. Play uses the current pitch, cancels the
 * reset still waiting from the previous play and starts a new one on the current GameController.
 * That routine raises the pitch for the next play and, if no play interrupts its wait, puts it
 * back to startPitch.
 */
#include "framework/PitchAudioEvent.h"

#include <algorithm>

#include "framework/GameController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

PR_REGISTER_ASSET(PitchAudioEvent);

void PitchAudioEvent::Fields(platform::FieldVisitor& f) {
    f("clips", clips);
    f("volume", volume);
    f("startPitch", startPitch);
    f("endPitch", endPitch);
    f("pitchIncrease", pitchIncrease);
    f("pitchDuration", pitchDuration);
}

float PitchAudioEvent::currentPitch() {
    if (!pitchReady_) {
        currentPitch_ = startPitch;
        pitchReady_ = true;
    }
    return currentPitch_;
}

void PitchAudioEvent::Play(platform::AudioSource* audioSource, platform::Component*) {
    if (clips.empty() || !HaveSource(audioSource)) return;
    audioSource->SetClip(PickClip(clips, *audioSource));
    audioSource->SetVolume(volume);
    audioSource->SetPitch(currentPitch());
    audioSource->Play();

    // The handle belongs to the controller that started the routine, so it is stopped there and
    // not on the current instance.
    if (GameController* host = resetHost_.Get()) host->StopRoutine(resetRoutine_);
    resetHost_.Reset();
    resetRoutine_ = {};
    GameController* controller = GameController::instance();
    if (!controller) {
        platform::Log::Error("Sound \"" + name() + "\": no GameController to time the pitch reset; the pitch stays");
        return;
    }
    resetHost_ = platform::Ref<GameController>(controller);
    resetRoutine_ = controller->StartRoutine(ResetRoutine());
}

platform::Routine PitchAudioEvent::ResetRoutine() {
    // With the default values successive plays sound at 1.0, 1.01, 1.02 and so on, capped at 1.4.
    currentPitch_ = std::min(currentPitch_ + pitchIncrease, endPitch);
    co_await platform::WaitForSeconds(pitchDuration);
    // Forgets the routine before it ends, so a later play doesn't try to stop a finished one.
    resetHost_.Reset();
    resetRoutine_ = {};
    currentPitch_ = startPitch;
}
