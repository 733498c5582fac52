/*
 * Turns WAV data into clips held in memory. LoadWav, registered below as the loader for .wav
 * files, checks the size and reads the bytes, FromWav has them parsed, and the constructor brings
 * the result into a consistent shape. The first step that fails ends the load with nullptr.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <fstream>

#include "platform/audio/WavReader.h"
#include "platform/content/AssetLoaderRegistry.h"

namespace platform {

namespace {
// Atomic, so clips made on different threads still get distinct ids.
std::atomic<uint64_t> g_nextClipId{1};
// Bigger than any sound effect or music loop the game ships; a larger file is a mistake, not a clip.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
}  // namespace

// Channels and sample rate are raised to at least 1 because frameCount and length divide by them.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : samples_(std::move(samples)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::max(1, sampleRate)),
      id_(g_nextClipId++) {
    SetName(std::move(name));
    // Drops an incomplete last frame: 7 samples in stereo become 6, which is 3 frames.
    samples_.resize(samples_.size() - samples_.size() % channels_);
}

std::unique_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string name, std::string& error) {
    WavReader::Result wav;
    if (!WavReader::Parse(bytes, wav, error)) return nullptr;
    return std::make_unique<AudioClip>(std::move(name), std::move(wav.samples), wav.channels, wav.sampleRate);
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return nullptr;
    }
    // Checked before the buffer below is allocated.
    if (size > kMaxFileBytes) {
        error = "file too large for a sound (" + std::to_string(size) + " bytes)";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read the file";
        return nullptr;
    }
    return FromWav(bytes, file.stem().string(), error);
}

}  // namespace platform

PR_REGISTER_ASSET_LOADER(AudioClipWav, "audio", ".wav", "AudioClip", &::platform::AudioClip::LoadWav);
