/*
 * Times the audio path in two ways: a storm of overlapping sounds stepped frame by frame, and the
 * parsing of a WAV file held in memory. The storm runs once with a null backend and once on an
 * OpenAL loopback. Both go through the same routine, which warms the world up before it reads the
 * allocation counter, so the two results compare directly.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "AllocationCounter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

AudioClip Tone(double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 44100));
    // The step of 0.0627 radians per sample gives 0.0627 * 44100 / 6.2832, about 440 Hz.
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(0.0627f * static_cast<float>(i));
    return AudioClip("tone", std::move(s), 1, 44100);
}

void Step(World& w) {
    w.input().BeginFrame();
    w.Step(1.0f / 60.0f);
}

// A busy moment of the runner: 20 sources, each starting a sound every frame over what still plays.
void RunSoundStorm(benchmark::State& state, std::unique_ptr<AudioBackend> backend) {
    World w;
    w.EmplaceSystem<AudioSystem>(std::move(backend));
    AudioClip clip = Tone(0.3);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 20; ++i) {
        AudioSource& s = w.CreateObject("s").AddComponent<AudioSource>();
        s.SetClip(&clip);
        sources.push_back(&s);
    }
    auto frame = [&] {
        for (AudioSource* s : sources) {
            // Two starts on each of 20 sources make 40 per frame. The 0.3 s clip lasts about 18
            // frames, so sounds from earlier frames are still due when new ones start.
            s->Play();
            s->PlayOneShot(&clip, 0.5f);
            benchmark::DoNotOptimize(s->isPlaying());
        }
        Step(w);
    };
    for (int i = 0; i < 60; ++i) frame();  // reach the steady state: voice pools full, buffers made
    // Read after the warm-up, so the setup's allocations stay out of the figure; kAvgIterations
    // then divides the difference by the number of timed frames.
    const long before = bench::Allocations();
    for (auto _ : state) frame();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_SoundStormSilent(benchmark::State& state) { RunSoundStorm(state, nullptr); }
BENCHMARK(BM_SoundStormSilent)->Unit(benchmark::kMicrosecond);

void BM_SoundStormOpenAl(benchmark::State& state) {
    std::string error;
    auto al = OpenAlBackend::OpenLoopback(44100, error);
    // Without a loopback device the benchmark is reported as an error with the backend's text, and
    // the storm never starts.
    if (!al) {
        state.SkipWithError(error.c_str());
        return;
    }
    RunSoundStorm(state, std::move(al));
}
BENCHMARK(BM_SoundStormOpenAl)->Unit(benchmark::kMicrosecond);

// Loading cost of a clip per second of 16-bit mono sound.
void BM_ParseWavPerSecondOfSound(benchmark::State& state) {
    const int frames = 44100;
    // A 44-byte header and two bytes per sample, 88244 bytes in all; the samples stay zero.
    std::vector<uint8_t> wav(44 + frames * 2);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&wav[at], &v, 4); };
    std::memcpy(&wav[0], "RIFF", 4);
    // The RIFF size leaves out the first eight bytes, the tag and the size itself: 88236 here.
    put32(4, static_cast<uint32_t>(wav.size() - 8));
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    const uint16_t fmt[] = {1, 1};
    std::memcpy(&wav[20], fmt, 4);
    put32(24, 44100);
    // Bytes per second: 44100 samples of two bytes.
    put32(28, 88200);
    const uint16_t align[] = {2, 16};
    std::memcpy(&wav[32], align, 4);
    std::memcpy(&wav[36], "data", 4);
    put32(40, frames * 2);
    for (auto _ : state) {
        std::string error;
        auto clip = AudioClip::FromWav(wav, "x", error);
        benchmark::DoNotOptimize(clip);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wav.size()));
}
BENCHMARK(BM_ParseWavPerSecondOfSound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
