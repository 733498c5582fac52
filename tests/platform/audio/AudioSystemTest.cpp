/*
 * Checks how AudioSystem carries the state of its sources to an output backend. With a fake
 * backend the tests read the recorded calls; with the silent and headless outputs they check that
 * playback still ends on time; with an OpenAL loopback they measure the mixed sound itself. The
 * system has to be put into the world before sources play, and it owns its backend, so the
 * fixtures keep only a raw pointer to it. Source changes are sent on at the end of a frame, so
 * tests call Frames before checking them.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "FakeAudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/World.h"
#include "support/WorldFixture.h"

using namespace platform;
using audio_test::FakeAudioBackend;

namespace {

// A 440 Hz sine instead of a constant level, so the loopback tests have a real signal to measure.
AudioClip Tone(double seconds, int rate = 44100, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2 * 3.14159265358979 * 440.0 * static_cast<double>(i) / rate));
    return AudioClip("tone", std::move(s), 1, rate);
}

class AudioSystemTest : public testing_support::WorldTest {
protected:
    AudioSystem& WithFake() {
        auto fake = std::make_unique<FakeAudioBackend>();
        // Taken before the move, since the unique_ptr is empty afterwards. The pointer is good for
        // as long as the system keeps the backend.
        backend = fake.get();
        return world.EmplaceSystem<AudioSystem>(std::move(fake));
    }
    AudioSource& NewSource(const char* name = "speaker") {
        return world.CreateObject(name).AddComponent<AudioSource>();
    }
    int FramesUntil(AudioSource& s) {
        for (int i = 1; i <= 100; ++i) {
            Frames(1, 0.125f);
            if (!s.isPlaying()) return i;
        }
        return -1;
    }
    FakeAudioBackend* backend = nullptr;
    AudioClip clip = Tone(0.5, 8000);
};

TEST_F(AudioSystemTest, MasterVolumeIsTheListenerGain) {
    AudioSystem& audio = WithFake();
    EXPECT_FLOAT_EQ(audio.masterVolume(), 1);
    struct Case {
        float set, read;
    };
    // The gain is clamped to 0 to 1 and NaN counts as 0, so 3 becomes 1 and -1 becomes 0. The
    // backend has to receive the clamped value, not the one passed in.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{0.25f, 0.25f}, Case{3, 1}, Case{-1, 0},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        audio.SetMasterVolume(c.set);
        EXPECT_FLOAT_EQ(audio.masterVolume(), c.read);
        EXPECT_FLOAT_EQ(backend->listenerGains.back(), c.read);
    }
    EXPECT_FLOAT_EQ(backend->listenerGains.front(), 1);  // set when the system starts
}

TEST_F(AudioSystemTest, SourcesStartVoicesWithTheirVolumeAndPitch) {
    WithFake();
    AudioSource& s = NewSource();
    s.SetClip(&clip);
    s.SetVolume(0.7f);
    s.SetPitch(1.2f);
    s.Play();
    // No frame has run yet: Play starts the voice at once, with the volume and pitch set before
    // it. The fake numbers voices from 1.
    ASSERT_EQ(backend->voices.size(), 1u);
    const auto& v = backend->voices.at(1);
    EXPECT_EQ(v.clip, &clip);
    EXPECT_FLOAT_EQ(v.params.gain, 0.7f);
    EXPECT_FLOAT_EQ(v.params.pitch, 1.2f);
    EXPECT_FALSE(v.params.spatial);

    AudioClip shot = Tone(0.1, 8000);
    s.PlayOneShot(&shot, 0.5f);
    // A one-shot's gain is the source volume times its own scale, 0.7 * 0.5 = 0.35.
    EXPECT_FLOAT_EQ(backend->voices.at(2).params.gain, 0.35f);
}

TEST_F(AudioSystemTest, ChangesReachPlayingVoicesAtTheEndOfTheFrame) {
    WithFake();
    AudioSource& s = NewSource();
    s.SetClip(&clip);
    s.Play();
    Frames(1);
    EXPECT_EQ(backend->updates, 0);  // nothing changed
    s.SetVolume(0.3f);
    s.SetPitch(2);
    s.transform().SetPosition({1, 2, 3});
    s.SetSpatialBlend(1);
    Frames(1);
    const VoiceParams& p = backend->voices.at(1).params;
    EXPECT_FLOAT_EQ(p.gain, 0.3f);
    EXPECT_FLOAT_EQ(p.pitch, 2);
    EXPECT_TRUE(p.spatial);
    EXPECT_EQ(p.position, Vec3(1, 2, 3));
    // Volume, pitch, position and blend all changed, yet they reach the voice in a single update.
    EXPECT_EQ(backend->updates, 1);
}

TEST_F(AudioSystemTest, FinishedDestroyedAndStoppedSourcesReleaseTheirVoices) {
    AudioSystem& audio = WithFake();
    AudioSource& a = NewSource("a");
    AudioSource& b = NewSource("b");
    AudioSource& c = NewSource("c");
    for (AudioSource* s : {&a, &b, &c}) {
        s->SetClip(&clip);
        s->Play();
    }
    EXPECT_EQ(backend->Playing(), 3);
    EXPECT_EQ(audio.trackedSources(), 3u);
    world.Destroy(b.sceneObject());
    c.Stop();
    // One frame lets the system notice the destroyed source b and the stopped source c. It also
    // uses up 0.125 s of a's half second, so three more frames finish a.
    Frames(1, 0.125f);
    EXPECT_EQ(backend->Playing(), 1);
    Frames(3, 0.125f);  // a's clip ends
    EXPECT_EQ(backend->Playing(), 0);
    // Finished sources must be dropped as well as silenced, or the system would keep tracking
    // them.
    EXPECT_EQ(audio.trackedSources(), 0u);
    EXPECT_GT(backend->frames, 0);
}

TEST_F(AudioSystemTest, ListenerPoseFollowsTheGivenTransform) {
    AudioSystem& audio = WithFake();
    audio.SetListenerPose({4, 5, 6}, Quat(1, 0, 0, 0));
    // The fake keeps only the position, so the orientation passed above is not checked here.
    EXPECT_EQ(backend->listener, Vec3(4, 5, 6));
}

TEST_F(AudioSystemTest, SilentOutputNeedsNoDevice) {
    AudioSystem& audio = world.EmplaceSystem<AudioSystem>(AudioOutput::Silent);
    EXPECT_STREQ(audio.backendName(), "null");
    AudioSource& s = NewSource();
    s.SetClip(&clip);
    s.Play();
    // Without a device the source still ends on its own clock: 0.5 s in steps of 0.125 s is 4
    // frames.
    EXPECT_EQ(FramesUntil(s), 4);
}

// The headless output plays through OpenAL Soft's null driver (the test environment sets ALSOFT_DRIVERS=null).
TEST_F(AudioSystemTest, HeadlessOutputRunsOpenAlWithoutASoundCard) {
    AudioSystem& audio = world.EmplaceSystem<AudioSystem>(AudioOutput::Headless);
    AudioSource& s = NewSource();
    s.SetClip(&clip);
    s.Play();
    audio.SetMasterVolume(0.5f);
    Frames(2, 0.125f);
    EXPECT_TRUE(s.isPlaying());
    Frames(2, 0.125f);
    EXPECT_FALSE(s.isPlaying());
}

// Measures sound that OpenAL mixes into memory on request. Two clocks run separately here: Frames
// advances the world and its sources, while Rms advances the mixer by the time it renders. Neither
// moves the other, so a test has to step both as needed.
class OpenAlLoopbackTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        std::string error;
        auto al = OpenAlBackend::OpenLoopback(kRate, error);
        // Where no loopback device can be opened the tests are skipped. The test body does not run
        // then, so the null pointers below are not used.
        if (!al) GTEST_SKIP() << error;
        backend = al.get();
        audio = &world.EmplaceSystem<AudioSystem>(std::move(al));
    }
    // Root mean square of the next `seconds` of mixed output.
    double Rms(double seconds) {
        // Output is interleaved stereo, two floats a frame, while Render counts frames: 0.05 s is
        // 2205 frames or 4410 floats.
        std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
        backend->Render(out.data(), static_cast<int>(out.size() / 2));
        double sum = 0;
        for (float v : out) sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(out.size()));
    }
    // OpenAL ramps gain changes over a few milliseconds instead of clicking: let a change settle before measuring.
    void Settle() { Rms(0.02); }
    static constexpr int kRate = 44100;
    OpenAlBackend* backend = nullptr;
    AudioSystem* audio = nullptr;
    AudioClip tone = Tone(0.5);
};

TEST_F(OpenAlLoopbackTest, PlaysAtTheVolumesAskedForAndStops) {
    AudioSource& s = world.CreateObject("speaker").AddComponent<AudioSource>();
    EXPECT_LT(Rms(0.05), 1e-6);  // silence before anything plays
    s.SetClip(&tone);
    s.Play();
    // Serves as the reference level, so the later check compares a ratio and does not depend on
    // how the mixer spreads a mono tone over two channels. All the rendering after Play adds up to
    // about 0.33 s, so the 0.5 s tone does not run out by itself.
    const double full = Rms(0.05);
    EXPECT_GT(full, 0.1);

    s.SetVolume(0.5f);
    // A source's volume reaches its voice only at the end of a frame. The master volume below is
    // passed on at once and needs no such step.
    Frames(1);
    Settle();
    EXPECT_NEAR(Rms(0.05) / full, 0.5, 0.05);

    audio->SetMasterVolume(0);
    Settle();
    EXPECT_LT(Rms(0.05), 1e-4);
    audio->SetMasterVolume(1);
    Settle();
    // The source is still at half volume, so the limit is half of the 0.1 used at full volume.
    EXPECT_GT(Rms(0.05), 0.05);

    s.Stop();
    Settle();
    EXPECT_LT(Rms(0.05), 1e-4);
    EXPECT_EQ(backend->activeVoices(), 0);
}

TEST_F(OpenAlLoopbackTest, ManyVoicesAtOnceNeverFail) {
    std::vector<AudioSource*> sources;
    // Ten more than the backend can play at once. The extra sources must neither push it over its
    // limit nor count as stopped.
    for (int i = 0; i < OpenAlBackend::kMaxVoices + 10; ++i) {
        AudioSource& s = world.CreateObject("s").AddComponent<AudioSource>();
        s.SetClip(&tone);
        s.Play();
        sources.push_back(&s);
    }
    EXPECT_LE(backend->activeVoices(), OpenAlBackend::kMaxVoices);
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());  // what plays is the source's own clock
    EXPECT_GT(Rms(0.05), 0.1);
}

}  // namespace
