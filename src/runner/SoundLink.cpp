/*
 * Writes the event's name to the log; the host component is ignored.
 */
#include "runner/SoundLink.h"

#include <string>

#include "platform/core/Log.h"

void SoundLink::PlaySound(platform::Component&, RunnerSound sound) {
    platform::Log::Info(std::string("sound ") + RunnerSoundName(sound));
}
