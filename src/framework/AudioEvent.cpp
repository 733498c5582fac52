/*
 * Helpers shared by the sound assets: choosing a clip and refusing to play without a source.
 */
#include "framework/AudioEvent.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

platform::AudioClip* AudioEvent::PickClip(const std::vector<platform::AudioClip*>& clips, platform::AudioSource& source) {
    if (clips.empty()) return nullptr;
    // The size is the excluded upper bound: three clips give index 0, 1 or 2.
    return clips[static_cast<size_t>(source.world().random().Range(0, static_cast<int>(clips.size())))];
}

bool AudioEvent::HaveSource(const platform::AudioSource* source) const {
    if (source) return true;
    platform::Log::Error("Sound \"" + name() + "\": no audio source to play on");
    return false;
}
