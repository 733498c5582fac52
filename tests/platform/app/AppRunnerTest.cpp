// The run loop on a small game of its own: a content folder with one empty scene, a data folder name and one dump
// field, run headless in this process.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "imgui.h"
#include "platform/app/AppRunner.h"
#include "platform/core/DeveloperTools.h"
#include "platform/app/ErrorScreen.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneManager.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace fs = std::filesystem;
using namespace platform;

// Fixture content's hooks into the run: on its first frame it loads a scene or makes a template by name.
class LoadsOnStart : public Component {
    PR_COMPONENT(LoadsOnStart)
public:
    // Both fields stay empty unless the scene's JSON sets them, and Start skips the step of an
    // empty one. That lets one class serve the fixture that loads a broken scene and the one that
    // makes a broken template.
    std::string scene;
    std::string templateName;
    // The names passed to the visitor are the keys in the fixture JSON, such as {"scene":
    // "Broken"}. Renaming one here needs the same change in the strings the tests write.
    void Fields(FieldVisitor& f) override {
        f("scene", scene);
        f("templateName", templateName);
    }
    // This runs within a frame, so a load that fails here counts as a failure during the run and
    // gives exit code 1, not the 2 of a problem found before the first frame.
    void Start() override {
        SceneManager* scenes = world().GetSystem<SceneManager>();
        if (!scene.empty()) scenes->LoadScene(scene);
        if (!templateName.empty() && scenes)
            if (const Template* t = scenes->assets().Load<Template>(templateName)) Instantiate(world(), *t);
    }
};
PR_REGISTER_COMPONENT(LoadsOnStart);

// Sends the process a signal on its first frame, as a terminal's Ctrl-C or a supervisor's kill would.
class SignalsOnStart : public Component {
    PR_COMPONENT(SignalsOnStart)
public:
    int signal = SIGTERM;
    void Fields(FieldVisitor& f) override { f("signal", signal); }
    // std::raise returns only after the signal's handler has run, so the stop request is already
    // in place when Start returns. That is why the test can expect the run to end at frame 1
    // exactly.
    void Start() override { std::raise(signal); }
};
PR_REGISTER_COMPONENT(SignalsOnStart);

namespace {

// Gives each test its own folder and its own GameInfo, both made afresh in SetUp, so a test may
// rewrite the content or replace the dump fields without affecting the next one.
class AppRunnerTest : public ::testing::Test {
protected:
    fs::path dir;
    GameInfo game;

    void SetUp() override {
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
        // writable string, and the final path is only known after the call.
        std::string t = (fs::temp_directory_path() / "pr-app-runner-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir = t;
        // The order of the list matters: a run without --scene starts in its first entry, here
        // "Start".
        Write("content/build.json", R"({"scenes": ["Start", "Other"]})");
        Write("content/scenes/Start.json", R"({"objects": [{"name": "Root"}]})");
        Write("content/scenes/Other.json", R"({"objects": [{"name": "Elsewhere"}]})");
        game.name = "fixturegame";
        game.dataFolderName = "fixture-data";
        game.contentDir = (dir / "content").string();
        // The returned text goes into the dump as a JSON value, not as a quoted string: "1" reads
        // back as the number 1 and "true" as a boolean.
        game.dumpFields = {{"roots", [](World& w) { return std::to_string(w.RootObjects().size()); }}};
    }
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Creates the parent folders first and replaces a file that is already there, which is how
    // tests override the content from SetUp. The temporary stream closes at the end of its
    // statement, so the text is on disk before the next run reads it.
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    // A file that cannot be opened gives an empty string. Dump() then throws a parse error, so a
    // dump that was never written fails the test.
    static std::string Read(const fs::path& p) {
        std::ifstream f(p);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Runs the program's whole path (command line included) with --headless and a data folder under the test's.
    int Main(std::vector<std::string> args, bool withDataDir = true) {
        std::vector<std::string> all = {"fixturegame", "--headless"};
        // Left out when a test wants the default location, or when its arguments already hold a
        // --data-dir of their own.
        if (withDataDir) all.insert(all.end(), {"--data-dir", (dir / "data").string()});
        all.insert(all.end(), args.begin(), args.end());
        // The pointers refer into the strings of "all", so that vector must be complete before
        // this loop; adding to it afterwards could move the strings.
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        return AppRunner::Main(game, static_cast<int>(argv.size()), argv.data());
    }
    // Runs in one test overwrite the same dump file, so this reads the latest run that wrote one.
    // Check its values before starting the next run.
    nlohmann::json Dump() { return nlohmann::json::parse(Read(dir / "dump.json")); }
    std::string DumpFile() const { return (dir / "dump.json").string(); }
};

TEST_F(AppRunnerTest, FramesAndSecondsStopTheRunAndTheDumpHoldsTheGamesFields) {
    ASSERT_EQ(Main({"--frames", "10", "--dump", DumpFile()}), 0);
    nlohmann::json d = Dump();
    EXPECT_EQ(d["frame"], 10);
    EXPECT_EQ(d["scene"], "Start");  // the build list's first scene
    EXPECT_TRUE(d["prefs"].is_object());
    EXPECT_EQ(d["roots"], 1);

    // Here only the game time ends the run: 1 s in steps of 0.02 s is 50 frames.
    ASSERT_EQ(Main({"--dt", "0.02", "--seconds", "1", "--scene", "Other", "--dump", DumpFile()}), 0);
    EXPECT_EQ(Dump()["frame"], 50);
    EXPECT_EQ(Dump()["scene"], "Other");
}

TEST_F(AppRunnerTest, DeveloperToolsComeFromTheProjectOrDevAndHeadlessRunsMakeNoOverlay) {
    // This replaces the list from SetUp, so "roots" is no longer in the dump. The lambdas return
    // bare true or false, which the checks compare as JSON booleans.
    game.dumpFields = {
        {"developerTools", [](World& w) { return std::string(DeveloperTools::On(w) ? "true" : "false"); }},
        // Read while the run still stands, before anything is torn down.
        {"imgui", [](World&) { return std::string(ImGui::GetCurrentContext() ? "true" : "false"); }},
    };
    ASSERT_EQ(Main({"--frames", "2", "--dump", DumpFile()}), 0);
    EXPECT_EQ(Dump()["developerTools"], false);
    // With a picture taken the headless run has a GL window (the offscreen driver), and still no overlay.
    const std::string shot = (dir / "shot.png").string();
    // The "0:" asks for the picture at time 0, so that it falls within the two frames.
    ASSERT_EQ(Main({"--dev", "--frames", "2", "--screenshot", "0:" + shot, "--dump", DumpFile()}), 0);
    EXPECT_EQ(Dump()["developerTools"], true);
    EXPECT_EQ(Dump()["imgui"], false);
    // From here on the project file alone turns the tools on; the run below has no --dev.
    Write("content/project.json", R"({"developerTools": true})");
    ASSERT_EQ(Main({"--frames", "2", "--dump", DumpFile()}), 0);
    EXPECT_EQ(Dump()["developerTools"], true);
    EXPECT_EQ(Dump()["imgui"], false);
}

// At 60 frames a second the quit at 0.5 s comes near frame 30. The limit of 40 leaves some room
// and is still far below the 1000 frames asked for.
TEST_F(AppRunnerTest, ScriptQuitEndsTheRunEarly) {
    Write("s.txt", "0.1 tap 10 10\n0.5 quit\n");
    ASSERT_EQ(Main({"--frames", "1000", "--script", (dir / "s.txt").string(), "--dump", DumpFile()}), 0);
    EXPECT_LT(Dump()["frame"].get<int>(), 40);
}

TEST_F(AppRunnerTest, ProgressIsKeptUnderTheGamesDataFolderName) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because the setenv below may invalidate the pointer that getenv
    // returned.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    int code = Main({"--frames", "1"}, false);
    // The variable is put back before the first assertion: ASSERT_EQ leaves the function on
    // failure, and later tests in this process would otherwise inherit the changed value.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(dir / "xdg" / "fixture-data" / "prefs.db"));
}

TEST_F(AppRunnerTest, BadInputExitsWithCode2AndNamesTheProblem) {
    // The option error is looked for on stderr together with the usage text, while the later cases
    // look in the log. The capture covers the first run only.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Main({"--frames", "five"}), 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("fixturegame: --frames needs a whole number"), std::string::npos) << err;
    EXPECT_NE(err.find("usage: fixturegame [options]"), std::string::npos) << err;

    // The first line is valid, which shows that the error names the line at fault (2) and not just
    // the file.
    Write("bad.txt", "0 tap 1 2\n0.1 fly\n");
    EXPECT_EQ(Main({"--frames", "5", "--script", (dir / "bad.txt").string()}), 2);
    EXPECT_TRUE(Log::Contains("bad.txt:2: unknown event \"fly\""));

    EXPECT_EQ(Main({"--frames", "1", "--script", (dir / "missing.txt").string()}), 2);
    EXPECT_TRUE(Log::Contains("missing.txt: cannot open the script"));

    EXPECT_EQ(Main({"--frames", "1", "--content", (dir / "nowhere").string()}), 2);
    EXPECT_TRUE(Log::Contains("nowhere: no content folder here (use --content DIR)"));

    EXPECT_EQ(Main({"--frames", "1", "--scene", "Missing"}), 2);
    EXPECT_TRUE(Log::Contains("cannot start the scene \"Missing\""));
}

// One row of the table below: the extra arguments for a run, the exit code it must give and a
// fragment that the log must contain.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's folder
    int exitCode;
    const char* logged;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from AppRunnerTest.
class RunFailure : public AppRunnerTest, public testing::WithParamInterface<FailureCase> {};

// Everything a run was asked and could not do ends it with a non-zero exit code and the error in the log (bad
// options and inputs found before the first frame: 2; failures during the run: 1).
TEST_P(RunFailure, ExitsNonZeroWithTheError) {
    const FailureCase& c = GetParam();
    // A plain file where a folder is wanted makes "@/file/data" impossible to create.
    // "folder/keep" exists so that "folder" does, and "bare" has a scene but no build.json.
    Write("file", "a plain file");
    Write("folder/keep", "");
    Write("bare/scenes/Start.json", R"({"objects": []})");
    Write("press.txt", "0.1 press Canvas/NoSuchPanel/Button\n0.2 quit\n");
    Write("key.txt", "0.1 key Escpe\n");
    Write("huge.txt", "");
    // One byte over the limit, the smallest size that must be refused: 67108864 + 1 = 67108865
    // bytes, the number in the expected message.
    fs::resize_file(dir / "huge.txt", InputScript::kMaxFileBytes + 1);  // sparse: no 64 MB written
    // Loader and Maker are valid scenes themselves. The failure comes from what their component
    // asks for: "Broken" and "Bad" each name the class "Nope", which is not registered.
    Write("content/scenes/Loader.json",
          R"({"objects": [{"components": [{"class": "LoadsOnStart", "fields": {"scene": "Broken"}}]}]})");
    Write("content/scenes/Maker.json",
          R"({"objects": [{"components": [{"class": "LoadsOnStart", "fields": {"templateName": "Bad"}}]}]})");
    Write("content/scenes/Broken.json", R"({"objects": [{"components": [{"class": "Nope"}]}]})");
    Write("content/templates/Bad.json", R"({"components": [{"class": "Nope"}]})");
    // Broken is listed too, so that its load fails on what the file holds and not on a name the
    // list lacks.
    Write("content/build.json", R"({"scenes": ["Start", "Other", "Loader", "Maker", "Broken"]})");
    // An upper bound: a row whose failure went unnoticed would end after two seconds with code 0
    // and fail the check, instead of running on.
    std::vector<std::string> args = {"--seconds", "2"};
    for (std::string a : c.args) {
        // Only the first "@" of an argument is replaced, and it may stand anywhere in it:
        // "1:@/nowhere/s.png" keeps its "1:" in front of the folder.
        if (size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, dir.string());
        args.push_back(a);
    }
    testing::internal::CaptureStderr();
    const int code = Main(args, std::find(c.args.begin(), c.args.end(), "--data-dir") == c.args.end());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.exitCode);
    EXPECT_TRUE(Log::Contains(c.logged)) << "expected in the log: " << c.logged;
}

// The last argument names each test after its row, so a row's name must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RunFailure,
    testing::Values(
        FailureCase{"DumpIntoAMissingFolder", {"--dump", "@/nowhere/d.json"}, 2, "nowhere\" does not exist"},
        FailureCase{"DumpOntoAFolder", {"--dump", "@/folder"}, 2, "folder: is a folder, not a file"},
        FailureCase{"TraceIntoAMissingFolder", {"--trace", "@/nowhere/t.json"}, 2, "--trace"},
        FailureCase{"ScreenshotIntoAMissingFolder", {"--screenshot", "1:@/nowhere/s.png"}, 2, "--screenshot"},
        FailureCase{"ContentWithoutABuildList", {"--content", "@/bare"}, 2, "bare: no build list of scenes (build.json"},
        FailureCase{"DataDirThatCannotBeCreated", {"--data-dir", "@/file/data"}, 2, "file/data: cannot create the folder"},
        FailureCase{"ScriptNamingAFolder", {"--script", "@/folder"}, 2, "folder: is a folder, not a script"},
        FailureCase{"PressOfAPathThatIsNotThere", {"--script", "@/press.txt"}, 1,
                    "press.txt:1: press: no object at \"Canvas/NoSuchPanel/Button\""},
        FailureCase{"KeyWithAnUnknownName", {"--script", "@/key.txt"}, 2, "key.txt:1: unknown key name \"Escpe\""},
        FailureCase{"ScriptOverTheSizeCap", {"--script", "@/huge.txt"}, 2,
                    "huge.txt: is 64.0 MB (67108865 bytes), over the 64 MB a script may hold"},
        FailureCase{"SceneThatFailsToLoad", {"--scene", "Loader"}, 1, "Scene \"Broken\" could not be loaded:"},
        FailureCase{"TemplateThatFailsToLoad", {"--scene", "Maker"}, 1, "Template \"Bad\" could not be made:"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(AppRunnerTest, HeadlessRunEndsAtTheFrameAContentFailureHappens) {
    Write("content/scenes/Loader.json",
          R"({"objects": [{"components": [{"class": "LoadsOnStart", "fields": {"scene": "Broken"}}]}]})");
    Write("content/scenes/Broken.json", R"({"objects": [{"components": [{"class": "Nope"}]}]})");
    Write("content/build.json", R"({"scenes": ["Loader", "Broken"]})");
    // The 100 seconds are never reached: the failure in the first frame ends the run, and the dump
    // still shows Loader because the scene that failed did not replace it.
    EXPECT_EQ(Main({"--seconds", "100", "--dump", DumpFile()}), 1);
    EXPECT_EQ(Dump()["frame"], 1) << "ends at once, with the dump still written";
    EXPECT_EQ(Dump()["scene"], "Loader");
}

// The counterpart of the PressOfAPathThatIsNotThere row: the same missing path is only logged here
// and the exit code stays 0. At 60 frames a second the quit at 0.2 s comes near frame 12, where
// the full 2 s would take 120.
TEST_F(AppRunnerTest, TryPressSkipsAPathTheSceneDoesNotHave) {
    Write("try.txt", "0.1 trypress Canvas/NoSuchPanel/Button\n0.2 quit\n");
    EXPECT_EQ(Main({"--seconds", "2", "--script", (dir / "try.txt").string(), "--dump", DumpFile()}), 0);
    EXPECT_TRUE(Log::Contains("Script line 1: no active UI element at \"Canvas/NoSuchPanel/Button\""));
    EXPECT_LT(Dump()["frame"].get<int>(), 20) << "the quit after it was still played";
}

// A run stopped by SIGTERM or SIGINT quits cleanly (progress saved, dump written: a soak reads what was on the
// screen from it) and exits 128 + the signal's number.
TEST_F(AppRunnerTest, StopSignalEndsTheRunCleanlyWithItsOwnExitCode) {
    for (int sig : {SIGTERM, SIGINT}) {
        // The signal's number is joined into the JSON, since the component reads it as an int.
        // With SIGTERM, 15, the expected exit code is 128 + 15 = 143; with SIGINT, 2, it is 130.
        Write("content/scenes/Start.json", R"({"objects": [{"components": [{"class": "SignalsOnStart", "fields": {"signal": )" +
                                               std::to_string(sig) + "}}]}]}");
        EXPECT_EQ(Main({"--seconds", "100", "--dump", DumpFile()}), 128 + sig);
        EXPECT_EQ(Dump()["frame"], 1);
        EXPECT_TRUE(Log::Contains("Stopped by signal " + std::to_string(sig) + " at frame 1 in the scene \"Start\""));
    }
    // std::signal returns the handler that was set until now, so this one call both reads it and
    // leaves the default in place.
    EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL) << "the game's handler goes with the run";
}

// In a window a scene that fails to load shows its error and the window stays open until closed; the run still ends
// as a failure, with the error logged. SDL's offscreen driver gives the window without a display.
TEST_F(AppRunnerTest, WindowRunShowsTheFailedSceneAndStillExitsWithCode1) {
    Write("content/scenes/Loader.json",
          R"({"objects": [{"components": [{"class": "LoadsOnStart", "fields": {"scene": "Broken"}}]}]})");
    Write("content/scenes/Broken.json", R"({"objects": [{"components": [{"class": "Nope"}]}]})");
    Write("content/build.json", R"({"scenes": ["Loader", "Broken"]})");
    // The fixture's Main always adds --headless, so this test parses the options and builds the
    // runner itself. That also keeps the runner alive after Run, so that its error text can be
    // read.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ParseResult parsed = ParseCommandLine({"--frames", "5", "--data-dir", (dir / "data").string(), "--dump", DumpFile()});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    AppRunner runner(game, parsed.options);
    testing::internal::CaptureStderr();
    const int code = runner.Run();
    const std::string err = testing::internal::GetCapturedStderr();
    // Unset before any check that could leave the function, so the driver choice does not reach
    // later tests.
    unsetenv("SDL_VIDEODRIVER");
    // Exit code 2 with "window" in the error means that this machine could not open one, which is
    // not what the test is about.
    if (code == 2 && err.find("window") != std::string::npos) GTEST_SKIP() << "no window here: " << err;
    EXPECT_EQ(code, 1);
    // The load failed in the first frame, so reaching frame 5 shows that only --frames ended the
    // run.
    EXPECT_EQ(Dump()["frame"], 5) << "the window stays open on the error screen";
    EXPECT_NE(runner.errorScreenText().find("Scene \"Broken\" could not be loaded"), std::string::npos)
        << runner.errorScreenText();
    EXPECT_TRUE(Log::Contains("Scene \"Broken\" could not be loaded")) << "the error goes to the log and console too";
}

TEST(ErrorScreenTest, ShowsTheProblemOverEverythingAndSurvivesLoads) {
    World world;
    world.screen().Set(540, 960, {0, 0, 540, 960});
    world.EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
    ErrorScreen screen;
    EXPECT_EQ(screen.text(), "");
    screen.Show(world, "Scene \"Level 3\" could not be loaded");
    // The second call must reuse the objects of the first: one root remains, and the text names
    // Level 4 only.
    screen.Show(world, "Scene \"Level 4\" could not be loaded");
    ASSERT_EQ(world.RootObjects().size(), 1u) << "shown again, it replaces its text";
    SceneObject& root = *world.RootObjects().front();
    EXPECT_TRUE(root.survivesLoad());
    EXPECT_EQ(root.GetComponent<Canvas>()->sortOrder(), 32000);
    EXPECT_NE(screen.text().find("Level 4"), std::string::npos);
    EXPECT_EQ(screen.text().find("Level 3"), std::string::npos);
}

TEST_F(AppRunnerTest, HelpPrintsTheGamesUsage) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Main({"--help"}), 0);
    std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 can only match at the start, so this checks that the output begins
    // with the usage line.
    EXPECT_EQ(out.rfind("usage: fixturegame [options]\n", 0), 0u) << out;
    EXPECT_NE(out.find("--screenshot T:FILE"), std::string::npos);
}

TEST(ContentDirNextToProgramTest, TakesTheFolderBesideTheProgramOrTheFallback) {
    // The link /proc/self/exe leads to the running test program on Linux, whatever folder the test
    // was started from.
    fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    // Going up one folder and down again by name leads back to the program's own folder, which
    // surely exists: for a program in /b/tests, "../tests" gives /b/tests. The result is expected
    // without the "..".
    EXPECT_EQ(ContentDirNextToProgram("../" + exeDir.filename().string(), "fallback"), exeDir.string());
    EXPECT_EQ(ContentDirNextToProgram("no-such-folder-here", "fallback"), "fallback");
}

}  // namespace
