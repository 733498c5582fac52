#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace platform {

// A sound held in memory: interleaved float samples, mono or stereo. Loaded from audio/**/<name>.wav by the asset
// database (16-bit PCM or 32-bit float WAV), or made in code.
class AudioClip : public Asset {
public:
    static constexpr const char* kAssetClass = "AudioClip";
    const char* AssetClass() const override { return kAssetClass; }

    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);

    // The clip in the file, or nullptr with `error` saying what is wrong (the caller names the file).
    static std::unique_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error);
    static std::unique_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string name, std::string& error);

    const std::vector<float>& samples() const { return samples_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frameCount() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frameCount()) / sampleRate_; }
    // Never reused within the process: lets audio backends cache per clip safely.
    uint64_t id() const { return id_; }

private:
    std::vector<float> samples_;
    int channels_;
    int sampleRate_;
    uint64_t id_;
};

}  // namespace platform
