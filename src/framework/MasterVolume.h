#pragma once

namespace platform {
class World;
}

// The loudness of everything the game plays (0 silent, 1 full), the listener gain of the world's audio system: the
// sound setting, the pause panel and the settings panel all go through here.
struct MasterVolume {
    static void Set(platform::World& world, float volume);
    // 1 in a world without sound output.
    static float Get(const platform::World& world);
};
