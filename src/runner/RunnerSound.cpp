/*
 * Finds an event's name by a linear search of the enum's registered name table.
 */
#include "runner/RunnerSound.h"

const char* RunnerSoundName(RunnerSound s) {
    for (const auto& e : platform::EnumNames<RunnerSound>::Entries())
        if (e.value == static_cast<int>(s)) return e.name;
    return "?";
}
