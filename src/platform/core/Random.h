#pragma once
#include <cstdint>

namespace platform {

// The shared seedable generator (xoshiro128**). Same seed, same sequence, on every machine.
class Random {
public:
    static constexpr uint32_t kDefaultSeed = 0x5EED;
    explicit Random(uint32_t seed = kDefaultSeed) { InitState(seed); }
    void InitState(uint32_t seed);
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [min, max] inclusive.
    float Range(float min, float max);
    // Uniform float in [0, 1].
    float value();
    uint32_t NextU32();

private:
    uint32_t s_[4];
};

}  // namespace platform
