// Sound events and the audio-source pool.
#include "framework/AudioController.h"
#include "framework/GameController.h"
#include "framework/PitchAudioEvent.h"
#include "framework/SimpleAudioEvent.h"
#include "framework/TovikExtensions.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/SceneLoader.h"
#include "ui/ShellFixture.h"

using namespace shell_test;
using platform::AudioClip;
using platform::AudioSource;

namespace {
std::unique_ptr<AudioClip> Clip(const char* name, double seconds) {
    // Silent mono samples at 8000 a second: 0.1 seconds makes 800 of them. The length is what
    // matters here, since it decides how long a source stays busy.
    return std::make_unique<AudioClip>(name, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.0f), 1, 8000);
}
}  // namespace

// A world with a level-flow controller (which times the pitch resets) and one audio source.
class PitchAudioEventTest : public testing_support::WorldTest {
protected:
    std::unique_ptr<AudioClip> clip = Clip("blip", 0.1);
    PitchAudioEvent event;
    AudioSource* source = nullptr;

    void SetUp() override {
        world.EmplaceSystem<platform::Prefs>();
        world.CreateObject("GameController").AddComponent<GameController>();
        source = &world.CreateObject("Speaker").AddComponent<AudioSource>();
        event.SetName("Climb");
        event.clips = {clip.get()};
    }
    void TearDown() override {
        // The world belongs to the base fixture and would outlive the clip and event declared
        // here, so the objects that point at them are destroyed first.
        for (platform::SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
    }
    // Gives the pitch this play was heard at, read back from the source and not from the event,
    // whose own pitch may already be the next one.
    float PlayNow() {
        event.Play(source);
        return source->pitch();
    }
    // Counts 60 frames to a second; adding 0.5 rounds to the nearest frame, so 2.5 seconds is 150
    // frames even if the product falls slightly short.
    void Wait(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }
};

// The half-second gaps are shorter than the two quiet seconds that end a climb, so the pitch rises
// by 0.01 a play. The gap of 2.5 seconds is longer, and the next play starts from the bottom
// again.
TEST_F(PitchAudioEventTest, QuickPlaysClimbAndAQuietSpellResets) {
    EXPECT_FLOAT_EQ(PlayNow(), 1.00f);
    EXPECT_FLOAT_EQ(source->volume(), 0.7f);
    EXPECT_EQ(source->clip(), clip.get());
    EXPECT_TRUE(source->isPlaying());
    Wait(0.5f);
    EXPECT_FLOAT_EQ(PlayNow(), 1.01f);
    Wait(0.5f);
    EXPECT_FLOAT_EQ(PlayNow(), 1.02f);
    Wait(2.5f);
    EXPECT_FLOAT_EQ(PlayNow(), 1.00f);
}

TEST_F(PitchAudioEventTest, EachPlayPostponesTheReset) {
    EXPECT_FLOAT_EQ(PlayNow(), 1.00f);
    // The three gaps add up to 4.5 seconds. A reset timed from the first play alone would come due
    // during the second gap and bring the pitch back to 1.00, so each play has to start the wait
    // afresh.
    for (float expected : {1.01f, 1.02f, 1.03f}) {
        Wait(1.5f);  // under the 2 s of quiet that would reset it
        EXPECT_FLOAT_EQ(PlayNow(), expected);
    }
}

TEST_F(PitchAudioEventTest, StaysAtTheTopFromTheFortySecondPlay) {
    std::vector<float> pitches;
    for (int i = 0; i < 50; ++i) {
        pitches.push_back(PlayNow());
        // One frame between plays keeps every gap far below the reset time, so the climb is
        // unbroken over all 50 plays.
        Frames(1);
    }
    // Forty single-precision steps of 0.01 fall just short of 1.4; the next step is capped.
    EXPECT_LT(pitches[40], 1.4f);
    // Index 40 is the forty-first play, after forty steps; index 41, the forty-second play, is the
    // first to sit exactly on the cap.
    EXPECT_GT(pitches[40], 1.399f);
    for (int i = 41; i < 50; ++i) EXPECT_EQ(pitches[static_cast<size_t>(i)], 1.4f) << "play " << i + 1;
    // The expected value is built by repeated float addition, as the climb is. Computing 1 + 0.01
    // * i would round differently and could fail the exact comparison.
    float expected = 1.0f;
    for (int i = 0; i < 41; ++i, expected += 0.01f) EXPECT_EQ(pitches[static_cast<size_t>(i)], expected) << "play " << i + 1;
}

TEST_F(PitchAudioEventTest, PauseHoldsTheReset) {
    PlayNow();
    // At time scale 0 the frames still run but game time stands still, so five seconds of them use
    // up none of the reset's wait. The next play therefore continues at 1.01.
    world.time().SetTimeScale(0);
    Wait(5);
    world.time().SetTimeScale(1);
    EXPECT_FLOAT_EQ(PlayNow(), 1.01f);
}

TEST_F(PitchAudioEventTest, ASceneLoadDropsThePendingResetSoThePitchStaysRaised) {
    PlayNow();
    // Destroying just the controller imitates a scene change: the pending reset goes with it,
    // while the event, like any data asset, keeps its raised pitch. The speaker stays, so the same
    // source can be used afterwards.
    for (platform::SceneObject* o : world.RootObjects())
        if (o->GetComponent<GameController>()) world.DestroyImmediate(*o);
    world.CreateObject("Next level").AddComponent<GameController>();
    // The new controller knows nothing of the old reset, so even five seconds bring none. The play
    // after them asks for a reset of its own, which the later 2.5 seconds let through.
    Wait(5);
    EXPECT_FLOAT_EQ(PlayNow(), 1.01f);
    Wait(2.5f);
    EXPECT_FLOAT_EQ(PlayNow(), 1.00f);
}

TEST_F(PitchAudioEventTest, AuthoredStartPitchIsTheFirstPitch) {
    // The start pitch is changed after the event was constructed, and the first play must still
    // use it. From there the pitch goes 0.8, 0.9, 1.0 and then stays, since 1.1 would pass the end
    // pitch.
    event.startPitch = 0.8f;
    event.pitchIncrease = 0.1f;
    event.endPitch = 1.0f;
    EXPECT_FLOAT_EQ(PlayNow(), 0.8f);
    EXPECT_FLOAT_EQ(PlayNow(), 0.9f);
    EXPECT_FLOAT_EQ(PlayNow(), 1.0f);
    EXPECT_FLOAT_EQ(PlayNow(), 1.0f);
}

TEST_F(PitchAudioEventTest, NoClipsMeansNoSoundAndNoClimb) {
    event.clips.clear();
    // A pitch that the event would not set by itself shows whether the source was touched.
    source->SetPitch(0.5f);
    event.Play(source);
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_FLOAT_EQ(source->pitch(), 0.5f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(event.currentPitch(), 1.0f);
}

TEST_F(PitchAudioEventTest, NoSourceIsReported) {
    event.Play(nullptr);
    EXPECT_TRUE(platform::Log::Contains("Sound \"Climb\": no audio source to play on"));
    // The play fails before the climb advances, so a later play with a source still begins at the
    // start pitch.
    EXPECT_FLOAT_EQ(event.currentPitch(), 1.0f);
}

TEST_F(PitchAudioEventTest, SimpleEventPicksEveryClipAtItsVolumeAndPitch) {
    auto a = Clip("a", 0.1), b = Clip("b", 0.1), c = Clip("c", 0.1);
    SimpleAudioEvent simple;
    simple.clips = {a.get(), b.get(), c.get()};
    simple.volume = 0.4f;
    simple.pitch = 1.3f;
    std::map<const AudioClip*, int> seen;
    // An even random pick averages 100 plays a clip. The bound of 60 lies nearly five standard
    // deviations below that, so chance alone should hardly ever fail the test.
    for (int i = 0; i < 300; ++i) {
        simple.Play(source);
        ++seen[source->clip()];
    }
    EXPECT_EQ(seen.size(), 3u);
    for (auto& [clip, n] : seen) EXPECT_GT(n, 60) << clip->name();
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.3f);

    simple.clips.clear();
    // The loop leaves the source playing. Without this stop, the last check could not tell an
    // empty event that does nothing from one that starts a sound.
    source->Stop();
    simple.Play(source);
    EXPECT_FALSE(source->isPlaying());
}

class AudioControllerTest : public ShellTest {
protected:
    std::unique_ptr<AudioClip> shortClip = Clip("short", 0.1), longClip = Clip("long", 10);
    AudioController* pool = nullptr;

    void SetUp() override {
        ShellTest::SetUp();
        // Loading the controller from scene text fills audioSourcePrefab by asset name, which
        // adding the component in code would not do.
        const char* scene = R"({"objects": [{"id": "audio", "name": "AudioController", "components": [
            {"class": "AudioController", "fields": {"audioSourcePrefab": "PooledAudioSource"}}]}]})";
        ASSERT_TRUE(platform::SceneLoader::LoadText(world, *db, scene, "scenes/audio.json"));
        pool = AudioController::instance();
        ASSERT_NE(pool, nullptr);
    }
    // Asking for a source does not reserve it; playing a clip is what makes it busy. A source that
    // is fetched and left silent can be handed out again.
    AudioSource* Play(AudioClip* clip) {
        AudioSource* s = pool->GetAvailableSource();
        s->SetClip(clip);
        s->Play();
        return s;
    }
};

TEST_F(AudioControllerTest, StartsWithFiveAndGrowsWhenAllAreBusy) {
    EXPECT_EQ(pool->poolSize(), 5u);
    EXPECT_EQ(pool->transform().childCount(), 5u);
    std::vector<AudioSource*> busy;
    // The third source gets the 0.1 second clip and the others 10 seconds, so it is the one busy
    // source that comes free during the test.
    for (int i = 0; i < 5; ++i) busy.push_back(Play(i == 2 ? shortClip.get() : longClip.get()));
    for (size_t i = 1; i < busy.size(); ++i) EXPECT_NE(busy[i], busy[i - 1]);
    AudioSource* sixth = pool->GetAvailableSource();
    EXPECT_EQ(pool->poolSize(), 6u);
    EXPECT_EQ(&sixth->transform(), pool->transform().GetChild(5));
    EXPECT_TRUE(platform::math::Approximately(sixth->transform().localPosition(), {0, 0, 0}));
    Frames(12);  // the short clip has ended
    // Twelve frames are 0.2 seconds, twice the short clip. The sixth source was never played and
    // is idle too, so this also checks that the earlier free source is preferred and the pool does
    // not grow.
    EXPECT_EQ(pool->GetAvailableSource(), busy[2]);
    EXPECT_EQ(pool->poolSize(), 6u);
}

TEST_F(AudioControllerTest, ThePoolOutlivesSceneLoadsAndASecondControllerStandsDown) {
    LoadPanels();  // its own AudioController comes and removes its component
    EXPECT_EQ(AudioController::instance(), pool);
    EXPECT_EQ(pool->poolSize(), 5u);
    EXPECT_TRUE(pool->sceneObject().survivesLoad());
    LoadPanels();
    EXPECT_EQ(AudioController::instance(), pool);
}

// The ten-second clip keeps each used source busy, so the three calls take the pool's children 0,
// 1 and 2 in turn. The call without a place leaves its source at the origin.
TEST_F(AudioControllerTest, PlaySoundHelpersPlaceAPooledSource) {
    SimpleAudioEvent sound;
    sound.clips = {longClip.get()};
    TovikExtensions::VX_PlaySoundAtPoint(&sound, platform::Vec3(3, 4, 5));
    AudioSource* first = pool->transform().GetChild(0)->sceneObject().GetComponent<AudioSource>();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(platform::math::Approximately(first->transform().position(), {3, 4, 5}));
    platform::SceneObject& spot = world.CreateObject("Spot");
    spot.transform().SetPosition({-1, 2, 0});
    TovikExtensions::VX_PlaySoundAtPoint(&sound, spot.transform());
    AudioSource* second = pool->transform().GetChild(1)->sceneObject().GetComponent<AudioSource>();
    EXPECT_TRUE(platform::math::Approximately(second->transform().position(), {-1, 2, 0}));
    TovikExtensions::VX_PlaySound(&sound);
    AudioSource* third = pool->transform().GetChild(2)->sceneObject().GetComponent<AudioSource>();
    EXPECT_TRUE(third->isPlaying());
    EXPECT_TRUE(platform::math::Approximately(third->transform().position(), {0, 0, 0}));
    TovikExtensions::VX_PlaySound(nullptr);
    EXPECT_TRUE(platform::Log::Contains("VX_PlaySound: no sound event given"));
}

TEST(AudioControllerContent, AMissingTemplateIsReportedAndThePoolStaysEmpty) {
    platform::World world;
    // Added in code, the component has no template, and the report is expected as soon as
    // AddComponent returns. With nothing to copy, the pool cannot grow on demand, so asking for a
    // source gives null.
    auto& pool = world.CreateObject("Audio").AddComponent<AudioController>();
    EXPECT_TRUE(platform::Log::Contains("AudioController on \"Audio\": audioSourcePrefab is not set"));
    EXPECT_EQ(pool.GetAvailableSource(), nullptr);
    EXPECT_EQ(pool.poolSize(), 0u);
    world.DestroyImmediate(pool.sceneObject());
}
