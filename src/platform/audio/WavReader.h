#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Reads RIFF WAVE data: 16-bit PCM or 32-bit float, mono or stereo (plain or extensible format headers).
class WavReader {
public:
    struct Result {
        std::vector<float> samples;  // interleaved, -1..1 for PCM
        int channels = 0;
        int sampleRate = 0;
    };
    // False with `error` saying what is wrong with the data (without a file name).
    static bool Parse(std::span<const uint8_t> bytes, Result& out, std::string& error);

    static constexpr int kMaxSampleRate = 384000;
};

}  // namespace platform
