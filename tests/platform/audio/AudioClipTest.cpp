/*
 * Checks how WAV bytes become an AudioClip, from memory through FromWav and from disk through
 * LoadWav or an AssetDatabase. Layouts are described by a WavSpec and turned into bytes by
 * BuildWav, so a broken file can be a valid one with a field or two changed. Rejected input must
 * give a null clip and also a message that names the cause. The tests that need real files share a
 * fixture that gives each of them its own temporary directory.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "WavBuilder.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/AssetDatabase.h"

using namespace platform;
using namespace audio_test;
using testing::HasSubstr;

namespace {

std::unique_ptr<AudioClip> Parse(const WavSpec& layout, std::string& error) {
    return AudioClip::FromWav(BuildWav(layout), "clip", error);
}

TEST(AudioClipTest, ReadsMono16BitPcm) {
    WavSpec w;
    w.rate = 8000;
    // Samples are scaled by 1/32768: 16384 becomes 0.5 and -32768 exactly -1, while the largest
    // positive value, 32767, stays just below 1.
    w.data = PcmData({0, 16384, -32768, 32767});
    std::string error;
    auto clip = Parse(w, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 8000);
    EXPECT_EQ(clip->frameCount(), 4);
    EXPECT_DOUBLE_EQ(clip->length(), 4.0 / 8000);
    EXPECT_THAT(clip->samples(), testing::ElementsAre(0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f));
    EXPECT_STREQ(clip->AssetClass(), "AudioClip");
}

TEST(AudioClipTest, ReadsStereoFloatAndExtensibleHeaders) {
    WavSpec f;
    f.tag = 3;
    f.bits = 32;
    f.channels = 2;
    // Six interleaved values over two channels make three frames. The 1.5 must come back as it is,
    // so float samples are not clamped to the range -1 to 1.
    f.data = FloatData({0.25f, -0.25f, 1.5f, 0.0f, 0.0f, 0.0f});
    // Puts a chunk with an odd size and a pad byte before fmt. The reader has to skip it, padding
    // included, or it would look for the next chunk id one byte too early.
    f.leadingChunk = "LIST";
    std::string error;
    auto clip = Parse(f, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frameCount(), 3);
    EXPECT_THAT(clip->samples(), testing::ElementsAre(0.25f, -0.25f, 1.5f, 0.0f, 0.0f, 0.0f));

    WavSpec e;
    // With the extensible tag the real format comes from subTag, here 1 for PCM, so the two 16-bit
    // samples are read as in a plain file.
    e.tag = 0xFFFE;
    e.subTag = 1;
    e.data = PcmData({100, 200});
    clip = Parse(e, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frameCount(), 2);
}

TEST(AudioClipTest, BadFilesSayWhatIsWrong) {
    struct Case {
        const char* what;
        WavSpec layout;
        const char* error;
    };
    // Starts from a valid mono 16-bit file with 4 samples (8 bytes) and applies one change, so
    // that the expected message can only come from that change.
    auto layout = [](auto change) {
        WavSpec w;
        w.data = PcmData({1, 2, 3, 4});
        change(w);
        return w;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Where a change alters the frame size, the data may be resized to keep whole frames and leave
    // a single fault: three channels of 16 bits need 6 bytes a frame, so 12 bytes make two. The
    // half-frame cases do the opposite: 6 bytes of 4-byte stereo frames are one and a half.
    const Case cases[] = {
        {"no fmt", layout([](WavSpec& w) { w.withFmt = false; }), "no fmt chunk"},
        {"no data", layout([](WavSpec& w) { w.withData = false; }), "no data chunk"},
        {"24-bit", layout([](WavSpec& w) { w.bits = 24; w.data.resize(6); }), "unsupported sample format 24-bit PCM"},
        {"8-bit", layout([](WavSpec& w) { w.bits = 8; }), "8-bit PCM"},
        {"ADPCM", layout([](WavSpec& w) { w.tag = 2; }), "ADPCM"},
        {"64-bit float", layout([](WavSpec& w) { w.tag = 3; w.bits = 64; }), "64-bit float"},
        {"extensible 24-bit", layout([](WavSpec& w) { w.tag = 0xFFFE; w.bits = 24; }), "24-bit PCM"},
        {"short extensible", layout([](WavSpec& w) { w.tag = 0xFFFE; w.fmtSize = 18; }), "extensible fmt chunk too short"},
        {"three channels", layout([](WavSpec& w) { w.channels = 3; w.data.resize(12); }), "3 channels"},
        {"no channels", layout([](WavSpec& w) { w.channels = 0; }), "0 channels"},
        {"rate 0", layout([](WavSpec& w) { w.rate = 0; }), "sample rate 0 out of range"},
        {"rate huge", layout([](WavSpec& w) { w.rate = 10000000; }), "sample rate 10000000"},
        {"block align", layout([](WavSpec& w) { w.blockAlign = 4; }), "block size 4 does not match 1 channels of 16 bits"},
        {"cut short", layout([](WavSpec& w) { w.declaredDataSize = 100; }), "data chunk is cut short: 100 bytes declared, 8 present"},
        {"half frame", layout([](WavSpec& w) { w.data.resize(7); }), "data size 7 is not a whole number of 2-byte frames"},
        {"stereo half frame", layout([](WavSpec& w) { w.channels = 2; w.data.resize(6); }), "4-byte frames"},
        {"fmt too short", layout([](WavSpec& w) { w.fmtSize = 12; }), "fmt chunk too short (12 bytes)"},
        {"NaN sample", layout([nan](WavSpec& w) { w.tag = 3; w.bits = 32; w.data = FloatData({0.1f, nan}); }),
         "sample 1 is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Parse(c.layout, error), nullptr);
        // Only part of the message is compared, so its wording around that part can change without
        // touching the table.
        EXPECT_THAT(error, HasSubstr(c.error));
    }
}

TEST(AudioClipTest, NotAWavFile) {
    for (std::string text : {"", "RIFF", "RIFF\x04\0\0\0WAVX", "OggS\0\0\0\0\0\0\0\0\0\0"}) {
        std::string error;
        std::vector<uint8_t> bytes(text.begin(), text.end());
        EXPECT_EQ(AudioClip::FromWav(bytes, "x", error), nullptr);
        EXPECT_EQ(error, "not a WAV file (no RIFF/WAVE header)");
    }
    // A chunk whose size runs past the end of the file.
    std::vector<uint8_t> bytes = BuildWav(WavSpec{});
    // The chunk declares 50 bytes but only 2 follow. It comes after the data chunk, so the reader
    // has to go on checking chunks once it has found the samples.
    bytes.insert(bytes.end(), {'J', 'U', 'N', 'K', 50, 0, 0, 0, 1, 2});
    std::string error;
    EXPECT_EQ(AudioClip::FromWav(bytes, "x", error), nullptr);
    EXPECT_THAT(error, HasSubstr("chunk \"JUNK\" runs past the end of the file"));
}

class AudioClipFileTest : public testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("pr_audio_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since TearDown would not have run
        // then.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "audio" / "ui");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so it is closed and flushed at the end of this statement and
        // the file can be read right after. Binary mode keeps bytes that look like line ends
        // unchanged.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path root;
};

TEST_F(AudioClipFileTest, LoadsFromAFileNamedAfterIt) {
    WavSpec w;
    // 441 samples at the default rate of 44100 last exactly 0.01 s, the length expected below.
    w.data = PcmData(std::vector<int16_t>(441, 0));
    Write(root / "audio" / "ui" / "Click.wav", BuildWav(w));
    std::string error;
    auto clip = AudioClip::LoadWav(root / "audio" / "ui" / "Click.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "Click");
    EXPECT_DOUBLE_EQ(clip->length(), 0.01);

    EXPECT_EQ(AudioClip::LoadWav(root / "missing.wav", error), nullptr);
    EXPECT_THAT(error, HasSubstr("cannot read the file"));
}

TEST_F(AudioClipFileTest, AssetDatabaseFindsClipsAndNamesBrokenFiles) {
    WavSpec w;
    w.data = PcmData({1, 2});
    Write(root / "audio" / "ui" / "Click.wav", BuildWav(w));
    Write(root / "audio" / "Broken.wav", {'n', 'o', 'p', 'e'});
    // Built after both files are written, so the test does not depend on when the database looks
    // at the directory.
    AssetDatabase db(root);
    AudioClip* click = db.Load<AudioClip>("Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->frameCount(), 2);
    EXPECT_EQ(db.Load<AudioClip>("Click"), click);  // loaded once, shared

    ContentErrors errors;
    EXPECT_EQ(db.Load<AudioClip>("Broken", errors), nullptr);
    // The path is reported relative to the root and with forward slashes.
    EXPECT_THAT(errors.Text(), HasSubstr("audio/Broken.wav"));
    EXPECT_THAT(errors.Text(), HasSubstr("not a WAV file"));
}

}  // namespace
