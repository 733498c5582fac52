/*
 * Sets clip, volume and pitch on the given source, then plays it. All three are set on every play,
 * because a shared source may still hold what another sound event left there.
 */
#include "framework/SimpleAudioEvent.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

PR_REGISTER_ASSET(SimpleAudioEvent);

void SimpleAudioEvent::Fields(platform::FieldVisitor& f) {
    f("clips", clips);
    f("volume", volume);
    f("pitch", pitch);
}

void SimpleAudioEvent::Play(platform::AudioSource* audioSource, platform::Component*) {
    if (clips.empty() || !HaveSource(audioSource)) return;
    audioSource->SetClip(PickClip(clips, *audioSource));
    audioSource->SetVolume(volume);
    audioSource->SetPitch(pitch);
    audioSource->Play();
}
