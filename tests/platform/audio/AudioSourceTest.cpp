/*
 * Checks the playback rules of AudioSource: when it starts, how its position moves and what ends
 * it. Tests set up a source, call Play or PlayOneShot, then step the world with Frames and look at
 * isPlaying and time. Position advances by frame time multiplied by pitch, so expected frame
 * counts follow from the clip length and no sound output has to be heard. Most step sizes are
 * powers of two, which keeps the sums exact enough to compare.
 */
#include <gmock/gmock.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {

// A clip of `seconds` at 8 kHz.
AudioClip MakeClip(double seconds, const char* name = "tone") {
    // The sample value is arbitrary, as only the length matters here: 0.5 s gives 4000 mono frames
    // at 8000 Hz.
    return AudioClip(name, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.1f), 1, 8000);
}

class AudioSourceTest : public testing_support::WorldTest {
protected:
    AudioSource& NewSource() { return world.CreateObject("speaker").AddComponent<AudioSource>(); }
    // Frames until the source stops playing, at most `limit`.
    int FramesUntilSilent(AudioSource& s, float dt, int limit = 1000) {
        // Steps first and checks afterwards, so 1 means the source stopped during the first frame.
        // A source still playing after the last step gives -1, which no expected count matches.
        for (int i = 1; i <= limit; ++i) {
            Frames(1, dt);
            if (!s.isPlaying()) return i;
        }
        return -1;
    }
    AudioClip half = MakeClip(0.5);
};

TEST_F(AudioSourceTest, PlayingEndsWhenTheClipEndsAtItsPitch) {
    struct Case {
        float pitch, dt;
        int frames;  // frame on which the source reads as stopped
    };
    // The count is clip length / (pitch * dt). For the 0.5 s clip, pitch 2 and steps of 0.125 s
    // that is 0.5 / 0.25 = 2 frames; at pitch 0.5 it is 0.5 / 0.0625 = 8.
    const Case cases[] = {
        {1.0f, 0.125f, 4},   {2.0f, 0.125f, 2},  {0.5f, 0.125f, 8},
        {1.0f, 1.0f / 60, 30}, {2.0f, 1.0f / 60, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " dt " << c.dt);
        AudioSource& s = NewSource();
        s.SetClip(&half);
        s.SetPitch(c.pitch);
        s.Play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(FramesUntilSilent(s, c.dt), c.frames);
    }
}

TEST_F(AudioSourceTest, PitchChangedMidwayPlaysTheRestAtTheNewSpeed) {
    AudioSource& s = NewSource();
    s.SetClip(&half);
    s.Play();
    Frames(2, 0.125f);  // a quarter second in
    EXPECT_DOUBLE_EQ(s.time(), 0.25);
    // The new pitch applies only from here on: 0.0625 s at pitch 2 adds 0.125 to the 0.25 already
    // played, giving 0.375. One more such frame reaches 0.5 and ends the clip.
    s.SetPitch(2);
    Frames(1, 0.0625f);
    EXPECT_DOUBLE_EQ(s.time(), 0.375);
    EXPECT_EQ(FramesUntilSilent(s, 0.0625f), 1);
}

TEST_F(AudioSourceTest, PitchZeroHoldsTheSound) {
    AudioSource& s = NewSource();
    s.SetClip(&half);
    s.Play();
    Frames(1, 0.125f);
    s.SetPitch(0);
    // 12.5 s pass, far more than the clip lasts, yet with pitch 0 the position does not move and
    // the end is never reached.
    Frames(100, 0.125f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.125);
}

TEST_F(AudioSourceTest, KeepsPlayingWhileTheTimeScaleIsZero) {
    AudioSource& s = NewSource();
    s.SetClip(&half);
    // Audio runs on unscaled time, so pausing the game through the time scale leaves the usual 4
    // frames unchanged.
    world.time().SetTimeScale(0);
    s.Play();
    EXPECT_EQ(FramesUntilSilent(s, 0.125f), 4);
}

TEST_F(AudioSourceTest, LoopingGoesOnAndStopsAfterTheRoundWhenLoopIsTurnedOff) {
    AudioSource& s = NewSource();
    s.SetClip(&half);
    s.SetLoop(true);
    s.Play();
    Frames(10, 0.125f);  // 1.25 s: two and a half rounds
    EXPECT_TRUE(s.isPlaying());
    // The position wraps at the clip's end: 1.25 s less two rounds of 0.5 s leaves 0.25. With
    // looping off, the rest of the round takes two more frames.
    EXPECT_DOUBLE_EQ(s.time(), 0.25);
    s.SetLoop(false);
    EXPECT_EQ(FramesUntilSilent(s, 0.125f), 2);
}

TEST_F(AudioSourceTest, PlayRestartsAndStopEndsEverything) {
    AudioSource& s = NewSource();
    s.SetClip(&half);
    s.Play();
    Frames(3, 0.125f);
    // Playing again while already at 0.375 s goes back to the start, so the full 4 frames are
    // needed once more.
    s.Play();
    EXPECT_DOUBLE_EQ(s.time(), 0);
    EXPECT_EQ(FramesUntilSilent(s, 0.125f), 4);

    AudioClip shot = MakeClip(1.0, "shot");
    s.Play();
    s.PlayOneShot(&shot, 0.5f);
    // Stop must also end the one-shot, whose full second would otherwise keep isPlaying true.
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheMainClip) {
    AudioSource& s = NewSource();
    AudioClip shot = MakeClip(0.25, "shot");
    s.PlayOneShot(&shot);  // no main clip at all
    EXPECT_TRUE(s.isPlaying());
    // The time belongs to the main clip, so a one-shot alone leaves it at 0 even though the source
    // counts as playing.
    EXPECT_EQ(s.time(), 0);
    Frames(1, 0.125f);
    s.SetClip(&half);
    s.Play();
    s.PlayOneShot(&shot);
    // isPlaying stays true until the last sound ends. The first shot has 0.125 s left, the second
    // 0.25 s and the main clip 0.5 s, hence 4 frames.
    EXPECT_EQ(FramesUntilSilent(s, 0.125f), 4);  // the main clip is the longest

    s.PlayOneShot(nullptr);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(Log::Contains("PlayOneShot without a clip on speaker"));
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClip) {
    AudioSource& s = NewSource();
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    // A clip without samples is treated like no clip: Play does not leave the source playing.
    AudioClip empty("empty", {}, 1, 8000);
    s.SetClip(&empty);
    s.Play();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheMainClip) {
    AudioSource& s = NewSource();
    // Has the same name as the other clip, so the change is only noticed if the clips are not told
    // apart by name.
    AudioClip other = MakeClip(2);
    s.SetClip(&half);
    s.Play();
    s.SetClip(&other);
    EXPECT_FALSE(s.isPlaying());
    s.SetClip(&other);
    s.Play();
    s.SetClip(&other);  // the same clip again changes nothing
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndPitchReadBack) {
    AudioSource& s = NewSource();
    EXPECT_FLOAT_EQ(s.volume(), 1);
    EXPECT_FLOAT_EQ(s.pitch(), 1);
    EXPECT_FALSE(s.loop());
    EXPECT_TRUE(s.playOnAwake());
    EXPECT_FLOAT_EQ(s.spatialBlend(), 0);
    struct Case {
        float set, read;
    };
    // Volume is clamped to the range 0 to 1: 1.5 reads back as 1 and -0.2 as 0.
    for (Case c : {Case{0.7f, 0.7f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.0f, 0.0f}}) {
        s.SetVolume(c.set);
        EXPECT_FLOAT_EQ(s.volume(), c.read);
    }
    s.SetPitch(1.01f);
    EXPECT_FLOAT_EQ(s.pitch(), 1.01f);
    // NaN is ignored and the previous pitch stays, so it cannot get into the playback position.
    s.SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s.pitch(), 1.01f);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
    SceneObject& o = world.CreateObject("music");
    // Deactivated before the component is added, so that the clip can be assigned first and
    // activation finds something to play.
    o.SetActive(false);
    AudioSource& s = o.AddComponent<AudioSource>();
    s.SetClip(&half);
    EXPECT_FALSE(s.isPlaying());
    o.SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    o.SetActive(false);
    EXPECT_FALSE(s.isPlaying());

    // Drops earlier messages, so the check below can only match the warning from this Play.
    Log::ClearCapture();
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(Log::Contains("Cannot play on a disabled audio source (music)"));

    s.SetPlayOnAwake(false);
    // The Play refused while disabled is not remembered: without play-on-awake, enabling the
    // source starts nothing.
    o.SetActive(true);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, RegisteredForContentWithItsFields) {
    const ComponentRegistry::Entry* e = ComponentRegistry::Find("AudioSource");
    ASSERT_NE(e, nullptr);
    // Records the field names in the order they are visited. An asset reference also records the
    // class it accepts, so that the expected list covers both.
    struct Names : FieldVisitor {
        std::vector<std::string> names;
        void Int(const char* n, int&) override { names.push_back(n); }
        void Float(const char* n, float&) override { names.push_back(n); }
        void Bool(const char* n, bool&) override { names.push_back(n); }
        void String(const char* n, std::string&) override { names.push_back(n); }
        void Vector2(const char* n, Vec2&) override { names.push_back(n); }
        void Vector3(const char* n, Vec3&) override { names.push_back(n); }
        void Vector4(const char* n, Vec4&) override { names.push_back(n); }
        void ColorValue(const char* n, Color&) override { names.push_back(n); }
        void Enum(const char* n, int&, std::span<const EnumEntry>) override { names.push_back(n); }
        void Reference(const char* n, RefSlot&) override { names.push_back(n); }
        void AssetReference(const char* n, AssetSlot&, const char* cls) override {
            names.push_back(std::string(n) + ":" + cls);
        }
        void List(const char* n, ListAdapter&) override { names.push_back(n); }
        void Struct(const char* n, StructAdapter&) override { names.push_back(n); }
    } v;
    NewSource().Fields(v);
    // The list has to match completely and in order, so adding, renaming or moving a field of
    // AudioSource means changing it here too.
    EXPECT_THAT(v.names, testing::ElementsAre("clip:AudioClip", "volume", "pitch", "loop", "playOnAwake",
                                              "spatialBlend"));
}

}  // namespace
