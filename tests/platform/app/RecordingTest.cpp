// Recording and replaying runs: the file format read back (and its bad forms refused with file and line), the window
// frame steps, and whole runs of a small game of its own recorded, replayed and changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/app/AppRunner.h"
#include "platform/app/Recording.h"
#include "platform/app/RecordingWriter.h"
#include "platform/app/WindowStep.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PreferenceStore.h"

namespace fs = std::filesystem;
using namespace platform;

// Fixture content that takes input into its state: counts pointer presses, follows the pointer, and counts the
// starts recorded in the store ("runs"), so that what a replay starts from shows in the state too.
class PressCounter : public Component {
    PR_COMPONENT(PressCounter)
public:
    // These four values are what the tests see of a run: Fields exposes them, so a difference in
    // input, or in the store a run began with, becomes a difference in state.
    int presses = 0;
    int runs = 0;
    float x = 0;
    bool paused = false;
    void Fields(FieldVisitor& f) override {
        f("presses", presses);
        f("runs", runs);
        f("x", x);
        f("paused", paused);
    }
    void Start() override {
        // Each start reads the count, adds one and saves it, so the value depends on the runs made
        // before with the same store. A replay gets the recorded value only if it begins from the
        // store as it was before the recorded run.
        PreferenceStore& store = Prefs::Of(world());
        runs = store.GetInt("runs", 0) + 1;
        store.SetInt("runs", runs);
        store.Save();
    }
    void Update() override {
        // The first check is true only in the frame of a press, while the second holds as long as
        // the pointer is down. After a release x therefore keeps the last position it had while
        // held.
        if (world().input().GetPointerDown()) ++presses;
        if (world().input().GetPointer()) x = world().input().pointerPosition().x;
        // The number is thrown away; the draw only moves the generator on, so that its state
        // depends on the count of updates as well as on the seed.
        world().random().NextU32();
    }
    void OnApplicationPause(bool p) override { paused = p; }
};
PR_REGISTER_COMPONENT(PressCounter);

namespace {

const char* kHeader =
    "recording fixturegame 1\nversion 3\ncontent 00000000000000aa\nseed 7\ndevice desktop\nscene Start\ndev off\n"
    "step 0.016666668\nscreen 540 960 0 0 540 960 96\nstore none\nbegin\n";

TEST(RecordingFormatTest, WriterOutputReadsBackWithItsStepsEventsAndHashes) {
    // The process id keeps test processes that run at the same time from writing to one file.
    std::string path = (fs::temp_directory_path() / ("pr-rec-" + std::to_string(::getpid()) + ".rec")).string();
    {
        // The writer lives in its own block so that it is gone before the file is loaded.
        RecordingWriter w;
        RecordingHeader h;
        h.game = "fixturegame";
        h.version = "3";
        h.contentHash = 0xaa;
        h.seed = 7;
        h.device = "desktop";
        h.scene = "Level 2";
        h.width = 540;
        h.height = 960;
        h.safeArea = {0, 0, 540, 960};
        h.dpi = 96;
        std::string error;
        ASSERT_TRUE(w.Open(path, h, error)) << error;
        w.BeginFrame(0);
        w.OnPointerMove({1, 2});
        w.OnPointerMove({3, 4});  // only the later of two moves in a row is kept
        w.OnPointerDown({3, 4});
        w.OnPointerMove({5.25f, 6});
        w.OnKeyDown("Left Shift");
        w.OnText("a #%");
        // The events since BeginFrame belong to this frame and come before it in the file; the
        // step is passed only here, at the frame's end.
        w.EndFrame(1.0f / 60.0f, {});
        w.BeginFrame(1.0f / 60.0f);
        w.OnApplicationPause(true);
        w.Note("focus off");
        w.EndFrame(0.0333f, {{1, 0x1234}});
        // The same step as the frame before, which the reader must fill in again: the item read
        // back has to hold 0.0333 and not an empty step.
        w.EndFrame(0.0333f, {{1, 0x1234}});
        // The last argument says whether the world was stepped. A frame with false still counts as
        // a frame, so Finish gets 4.
        w.EndFrame(0.0333f, {{1, 0x1234}}, false);
        w.Finish(4, 0xbeef);
    }
    Recording r;
    std::string error;
    ASSERT_TRUE(Recording::Load(path, "fixturegame", r, error)) << error;
    fs::remove(path);
    EXPECT_EQ(r.header().scene, "Level 2");
    // Compared exactly on purpose: the step goes through text, and a replay repeats the run only
    // if the very same float comes back.
    EXPECT_EQ(r.header().step, 1.0f / 60.0f);
    EXPECT_FALSE(r.header().storeHash.has_value());
    // Five events of the first frame (one of the six was merged away), its frame item, the pause,
    // the focus note and three more frames: 5 + 1 + 2 + 3 = 11.
    ASSERT_EQ(r.items().size(), 11u);
    using K = ScriptEvent::Kind;
    const auto& it = r.items();
    EXPECT_EQ(it[0].event.kind, K::Move);
    EXPECT_EQ(it[0].event.point.x, 3);
    EXPECT_EQ(it[1].event.kind, K::Down);
    EXPECT_EQ(it[2].event.point.x, 5.25f);
    EXPECT_EQ(it[3].event.text, "Left Shift");
    EXPECT_EQ(it[4].event.text, "a #%");
    EXPECT_EQ(it[5].kind, RecordingItem::Kind::Frame);
    EXPECT_EQ(it[5].step, 1.0f / 60.0f);
    EXPECT_EQ(it[6].event.kind, K::Pause);
    EXPECT_EQ(it[7].kind, RecordingItem::Kind::Focus);
    EXPECT_FALSE(it[7].on);
    EXPECT_EQ(it[8].step, 0.0333f);
    EXPECT_EQ(it[9].step, 0.0333f) << "a frame of the step before";
    EXPECT_TRUE(it[9].stepped);
    EXPECT_FALSE(it[10].stepped) << "held by the developer overlay";
    EXPECT_EQ(r.hashes().at(1), 0x1234u);
    EXPECT_TRUE(r.ended());
    EXPECT_EQ(r.endDumpHash(), 0xbeefu);
}

// The text is a std::string because most rows join kHeader and a few lines of their own.
struct BadRecording {
    const char* name;
    std::string text;
    const char* error;
};
void PrintTo(const BadRecording& c, std::ostream* os) { *os << c.name; }
class BadRecordingTest : public testing::TestWithParam<BadRecording> {};

// The whole message is compared, so a change of wording in the parser needs the same change in the
// table.
TEST_P(BadRecordingTest, IsRefusedNamingTheFileAndLine) {
    Recording r;
    std::string error;
    EXPECT_FALSE(Recording::Parse(GetParam().text, "r.rec", "fixturegame", r, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadRecordingTest,
    testing::Values(
        BadRecording{"Empty", "", "r.rec:0: not a recording of fixturegame (the file is empty)"},
        BadRecording{"Foreign", "recording othergame 1\n",
                     "r.rec:1: not a recording of fixturegame (its first line must be \"recording fixturegame 1\")"},
        BadRecording{"LaterFormat", "recording fixturegame 2\n",
                     "r.rec:1: not a recording of fixturegame (its first line must be \"recording fixturegame 1\")"},
        BadRecording{"CutInTheHeader", "recording fixturegame 1\nversion 3\n",
                     "r.rec:2: the header ends before its \"begin\" line (the recording is truncated)"},
        BadRecording{"CutMidLine", std::string(kHeader) + "|\n0.016 do",
                     "r.rec:13: the line is cut off (the recording is truncated)"},
        BadRecording{"MissingHeaderLine", "recording fixturegame 1\nversion 3\nbegin\n",
                     "r.rec:3: the header has no \"content\" line"},
        BadRecording{"UnknownHeaderLine", "recording fixturegame 1\ncolour red\n",
                     "r.rec:2: unknown header line \"colour\""},
        BadRecording{"BadContentHash", "recording fixturegame 1\ncontent 12zz\n",
                     "r.rec:2: \"content\" needs a hash of 16 hex digits"},
        BadRecording{"UnknownEvent", std::string(kHeader) + "0.000 fly 1 2\n", "r.rec:12: unknown event \"fly\""},
        BadRecording{"BadStep", std::string(kHeader) + "|-1\n", "r.rec:12: bad frame step \"|-1\""},
        BadRecording{"HashesOutOfOrder", std::string(kHeader) + "|\nhash 2 0000000000000001\nhash 1 0000000000000002\n",
                     "r.rec:14: hash of second 1 out of order"},
        BadRecording{"EndCountsOtherFrames", std::string(kHeader) + "|\n|\nend 3 0000000000000001\n",
                     "r.rec:14: the end line counts 3 frames, the recording holds 2"},
        BadRecording{"LinesAfterTheEnd", std::string(kHeader) + "|\nend 1 0000000000000001\n|\n",
                     "r.rec:14: nothing may follow the end line"}),
    [](const testing::TestParamInfo<BadRecording>& info) { return std::string(info.param.name); });

TEST(RecordingFormatTest, AKilledRunsFileReplaysToItsLastFrame) {
    Recording r;
    std::string error;
    // No end line, but each line is complete, which sets this apart from the rows that are cut in
    // mid-line. The two "|" lines are the two frames counted below.
    ASSERT_TRUE(Recording::Parse(std::string(kHeader) + "0.000 down 1 2\n|\n|\nhash 1 0000000000000001\n", "r.rec",
                                 "fixturegame", r, error))
        << error;
    EXPECT_FALSE(r.ended());
    EXPECT_EQ(r.frameCount(), 2);
}

// Steady frames step by exactly the target frame time whatever their jitter; a change of rate is followed, a stall is
// not made up for afterwards.
TEST(WindowStepTest, SteadyFramesStepAlikeAndTheClockKeepsUp) {
    WindowStep s;
    // The sum of the measured times against the sum of the steps handed out. Here that is 0.1002 s
    // against 6/60 = 0.1 s, so the fixed step has drifted by only 0.2 ms.
    double wall = 0, game = 0;
    for (double measured : {0.0165, 0.0169, 0.0168, 0.0163, 0.0171, 0.0166}) {
        EXPECT_EQ(s.Next(measured, 60), 1.0f / 60.0f);
        wall += measured;
        game += 1.0f / 60.0f;
    }
    EXPECT_NEAR(game, wall, WindowStep::kTolerance);
    // A 144 Hz screen: after the first frame, every frame steps as the one before.
    float first = s.Next(0.00694, 60);
    // The measured times swing by 0.3 ms to either side of 6.94 ms, and the step must not follow
    // them.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.Next(0.00694 + (i % 2 ? 0.0003 : -0.0003), 60), first);
    // A stall of five seconds steps once by a second at most (the world cuts it further), and the next frame is a
    // normal one.
    EXPECT_EQ(s.Next(5.0, 60), 1.0f);
    // The four seconds that were cut from the stall are not carried over; otherwise this step
    // would be longer than 1/60 s.
    EXPECT_EQ(s.Next(0.0167, 60), 1.0f / 60.0f);
}

// Records a run into its own temporary folder and replays it from there. Record must come first:
// it makes run.rec, the store copy beside it and the dump and hash files that Replay's output is
// compared with.
class RecordReplayTest : public ::testing::Test {
protected:
    fs::path dir;
    GameInfo game;

    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "pr-record-replay-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir = t;
        Write("content/build.json", R"({"scenes": ["Start"]})");
        Write("content/scenes/Start.json", R"({"objects": [{"name": "Counter", "components": [{"class": "PressCounter"}]}]})");
        // Three of these events press the pointer: the tap at 0.1 and the downs at 0.5 and 2.2,
        // hence the 3 presses expected later. The last press falls between seconds 2 and 3, so a
        // change made there first shows at the sample of second 3.
        Write("play.txt", "0.1 tap 10 10\n0.5 down 20 20\n0.6 move 30 30\n0.7 up 40 40\n1.2 pause\n1.4 resume\n"
                          "2.2 down 50 50\n2.24 move 55 50\n2.3 up 60 50\n2.36 key Escape\n2.4 text hello\n");
        game.name = "fixturegame";
        // Goes into the header of each recording, and a replay by a game of another version is
        // refused.
        game.version = "3";
        game.dataFolderName = "fixture-data";
        game.contentDir = (dir / "content").string();
        // A scene without the counter gives -1, which cannot be mistaken for a run without
        // presses.
        game.dumpFields = {{"presses", [](World& w) {
                                auto* c = w.FindObjectOfType<PressCounter>();
                                return std::to_string(c ? c->presses : -1);
                            }}};
        // The log's capture outlasts a single test, so without this a Contains check could find a
        // message from an earlier one.
        Log::ClearCapture();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream f(p);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Unlike the fixture for plain runs, this adds no data folder by itself, because --data-dir is
    // refused together with --replay. In each argument the first "@" becomes the test's folder.
    int Main(std::vector<std::string> args) {
        std::vector<std::string> all = {"fixturegame", "--headless"};
        for (std::string& a : args)
            if (size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, dir.string());
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        int code = AppRunner::Main(game, static_cast<int>(argv.size()), argv.data());
        testing::internal::GetCapturedStderr();
        return code;
    }
    // Two earlier runs leave a store behind; the third is recorded from it.
    int Record(const std::vector<std::string>& more = {}) {
        // Each of these short runs adds one to "runs" in the store, so the recorded run starts
        // from 2 and shows 3. A replay that began with an empty store would show 1.
        for (int i = 0; i < 2; ++i) Main({"--frames", "3", "--data-dir", "@/data"});
        // The step and the seed are fixed here and end up in the recording. Three seconds at 0.02
        // s also reach the sample of second 3, which the divergence test needs.
        std::vector<std::string> args = {"--data-dir", "@/data", "--script", "@/play.txt", "--seconds", "3", "--dt",
                                         "0.02", "--seed", "99", "--record", "@/run.rec", "--dump", "@/rec.json",
                                         "--state-hashes", "@/rec-hashes.txt"};
        args.insert(args.end(), more.begin(), more.end());
        return Main(args);
    }
    int Replay(const std::vector<std::string>& more = {}) {
        // No seed, step, scene or data folder: these come from the recording. The output has names
        // of its own, so the recorded run's files stay for the comparison.
        std::vector<std::string> args = {"--replay", "@/run.rec", "--dump", "@/rep.json", "--state-hashes",
                                         "@/rep-hashes.txt"};
        args.insert(args.end(), more.begin(), more.end());
        return Main(args);
    }
    // Changes the first match only and fails if there is none, so an edit whose text no longer
    // fits the recording is noticed instead of leaving it unchanged.
    void Edit(const std::string& from, const std::string& to) {
        std::string text = Read(dir / "run.rec");
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(dir / "run.rec") << text;
    }
};

TEST_F(RecordReplayTest, AReplayReachesTheRecordedStateFromACopyOfTheStoreAndLeavesTheDataAlone) {
    ASSERT_EQ(Record(), 0);
    // Read between the two runs, so that the check at the end can show the replay wrote nothing to
    // it.
    const std::string storeAfterRecording = Read(dir / "data" / "prefs.db");
    ASSERT_TRUE(fs::exists(dir / "run.rec.prefs.db")) << "the starting store is kept beside the recording";
    ASSERT_EQ(Replay(), 0);
    // Both dumps must agree byte for byte, and so must the hashes, which also compare the seconds
    // along the way.
    EXPECT_EQ(Read(dir / "rep.json"), Read(dir / "rec.json"));
    EXPECT_EQ(Read(dir / "rep-hashes.txt"), Read(dir / "rec-hashes.txt"));
    EXPECT_NE(Read(dir / "rep.json").find("\"runs\""), std::string::npos);
    EXPECT_NE(Read(dir / "rep.json").find("\"value\": 3"), std::string::npos) << "the third run, as recorded";
    EXPECT_NE(Read(dir / "rep.json").find("\"presses\": 3"), std::string::npos);
    EXPECT_EQ(Read(dir / "data" / "prefs.db"), storeAfterRecording) << "the player's store is not written";
    // A replay of a replay's recording is the same run again.
    ASSERT_EQ(Replay({"--seconds", "1"}), 0) << "a replay may stop early";
}

TEST_F(RecordReplayTest, AOneEventChangeIsNamedAtTheFirstSecondItsStateDiffers) {
    // The rest of the test edits this recording, so a run that failed to record must stop it here.
    ASSERT_EQ(Record(), 0);
    // The pointer held at 2.24 s further to the right: the state differs from then on, first sampled at second 3.
    Edit("2.240 move 55 50", "2.240 move 56 50");
    // x ends at 56 instead of 55, since the release that follows does not change it. Seconds 1 and
    // 2 were sampled before the edit takes effect and still match.
    EXPECT_EQ(Replay(), 1);
    EXPECT_TRUE(Log::Contains("run.rec: the replay diverges from the recorded run at second 3 (state hash"));
}

TEST_F(RecordReplayTest, BadRecordingsAndMissingPartsStopBeforeTheFirstFrame) {
    ASSERT_EQ(Record(), 0);
    const std::string good = Read(dir / "run.rec");
    struct Case {
        const char* what;
        // Damages one part of a good recording just before its replay. It is empty for the rows
        // where the extra arguments alone are the problem.
        std::function<void()> spoil;
        std::vector<std::string> args;
        const char* logged;
    };
    const Case cases[] = {
        {"other version", [&] { Edit("version 3", "version 2"); }, {},
         "run.rec: recorded by version 2 of fixturegame, this is version 3; it cannot be replayed here"},
        {"other content", [&] { Write("content/scenes/Start.json", R"({"objects": []})"); }, {},
         "run.rec: recorded on other content (content hash"},
        {"no store copy", [&] { fs::remove(dir / "run.rec.prefs.db"); }, {},
         "run.rec.prefs.db: the recording's starting store is missing"},
        {"another store", [&] { fs::copy_file(dir / "data" / "prefs.db", dir / "run.rec.prefs.db",
                                              fs::copy_options::overwrite_existing); },
         {}, "run.rec.prefs.db: not the store the recording began with"},
        {"truncated", [&] { std::ofstream(dir / "run.rec") << good.substr(0, good.size() - 5); }, {},
         "the line is cut off (the recording is truncated)"},
        {"an option the recording fixes", [] {}, {"--seed", "4"}, "--seed cannot be given with it"},
        {"the player's data folder", [] {}, {"--data-dir", "@/data"}, "--data-dir cannot be given with it"},
        {"a line moved to another frame", [&] { Edit("2.200 down 50 50", "2.210 down 50 50"); }, {},
         "this line's time does not match its frame"},
    };
    // Taken after recording and before the first case, while all the parts still fit together.
    const std::string content = Read(dir / "content/scenes/Start.json");
    const std::string store = Read(dir / "run.rec.prefs.db");
    for (const Case& c : cases) {
        // Without this the message of an earlier case could satisfy the check of a later one.
        Log::ClearCapture();
        c.spoil();
        const int code = Replay(c.args);
        EXPECT_NE(code, 0) << c.what;
        EXPECT_TRUE(Log::Contains(c.logged)) << c.what << ": expected " << c.logged;
        // All three files are put back whichever one was changed, including a store copy that was
        // deleted, so each case starts from a recording that replays.
        std::ofstream(dir / "run.rec") << good;
        std::ofstream(dir / "content/scenes/Start.json") << content;
        std::ofstream(dir / "run.rec.prefs.db", std::ios::binary) << store;
    }
}

TEST_F(RecordReplayTest, F9SavesTheSessionsRecordingWithItsStoreAndLog) {
    // Must come before Record, which plays this script. The rest of the 3 s runs on after F9, so
    // the report is saved while the run is still going.
    Write("play.txt", "0.1 tap 10 10\n0.5 key F9\n");
    ASSERT_EQ(Record({"--log", "@/log.txt"}), 0);
    fs::path reports = dir / "data" / "reports";
    ASSERT_TRUE(fs::is_directory(reports));
    // The report folder's name is not fixed, so the test takes the first entry; F9 is pressed once
    // in a fresh data folder.
    fs::path report = fs::directory_iterator(reports)->path();
    EXPECT_TRUE(fs::exists(report / "session.rec"));
    EXPECT_TRUE(fs::exists(report / "session.rec.prefs.db"));
    EXPECT_TRUE(fs::exists(report / "log.txt"));
    EXPECT_TRUE(Log::Contains("Bug report saved in " + report.string()));
    // Saved mid-run it has no end line, and replays to the frame it was saved at.
    fs::copy_file(report / "session.rec", dir / "run.rec", fs::copy_options::overwrite_existing);
    // The recording and its store are replaced as a pair, because a replay refuses a store other
    // than the one its recording began with.
    fs::copy_file(report / "session.rec.prefs.db", dir / "run.rec.prefs.db", fs::copy_options::overwrite_existing);
    // With no end line there is no frame count or final dump hash to compare, and reaching the
    // last recorded frame counts as success.
    EXPECT_EQ(Replay(), 0);
    EXPECT_TRUE(Log::Contains("frames (the recording has no end line"));
}

}  // namespace
