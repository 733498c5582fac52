// Runs the real game program headless as a child process and reads its dump: the game's own fields and its
// command line (the run loop itself is tested in tests/platform/app).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Each test works in its own temporary directory, which holds the child's data folder, scripts,
// captured output and dump. Run blocks until the game has exited, so Read and Dump see finished
// files. A second Run in the same test finds the data folder as the first left it, but overwrites
// stderr.txt.
class HeadlessRunTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/pr-headless-XXXXXX";
        // mkdtemp fills in the X's in place, so the template must be a writable array and dir is
        // taken from it only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The arguments go through the shell as written: callers quote scene names that contain
    // spaces, and can append a redirection of stdout.
    int Run(const std::string& args) {
        std::string cmd = std::string(PR_GAME_BINARY) + " --headless --data-dir " + (dir / "data").string() + " " +
                          args + " 2>" + (dir / "stderr.txt").string();
        int status = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code, so it is unpacked here; -1 stands
        // for a command that did not exit normally and matches no code the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const fs::path& p) {
        std::ifstream f(p);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Parsing throws on a missing or empty file, so assert that Run succeeded first.
    nlohmann::json Dump() { return nlohmann::json::parse(Read(dir / "dump.json")); }
};
}  // namespace

TEST_F(HeadlessRunTest, BadInputExitsNonZeroWithAMessage) {
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // child starts. Its unknown event is on the second line, hence the 2 in the expected message.
    std::ofstream(dir / "bad.txt") << "0 tap 1 2\n0.1 fly\n";
    EXPECT_EQ(Run("--frames 5 --script " + (dir / "bad.txt").string()), 2);
    EXPECT_NE(Read(dir / "stderr.txt").find("bad.txt:2: unknown event \"fly\""), std::string::npos);
    EXPECT_EQ(Run("--frames five"), 2);
    EXPECT_NE(Read(dir / "stderr.txt").find("usage:"), std::string::npos);
    EXPECT_EQ(Run("--frames 1 --script " + (dir / "missing.txt").string()), 2);
}

TEST_F(HeadlessRunTest, TestRunnerTrackFromTheStartTapToTheWall) {
    std::ofstream(dir / "run.txt") << "1.0 tap 270 480\n";
    ASSERT_EQ(Run("--scene TestRunner --seconds 40 --script " + (dir / "run.txt").string() + " --dump " +
                  (dir / "dump.json").string()),
              0);
    nlohmann::json d = Dump();
    EXPECT_EQ(d["scene"], "TestRunner");
    EXPECT_EQ(d["panel"], "LevelCompletedPanel");
    // The data folder is new for this test, so these preferences were written by this very run.
    EXPECT_EQ(d["prefs"]["Level"]["value"], 2);
    EXPECT_EQ(d["prefs"]["Tutorial"]["value"], 1);
    EXPECT_GT(d["wallet"].get<float>(), 0.0f);  // pickups and paid blocks
    EXPECT_GT(d["prefs"]["HighscoreZPos"]["value"].get<float>(), 0.0f);
}

TEST_F(HeadlessRunTest, DeveloperLinesGoToTheLogOnlyAndTheConsoleSaysWhereItIs) {
    std::ofstream(dir / "run.txt") << "0.5 press Canvas/SafeArea/StartPanel/StartArea\n";
    const fs::path log = dir / "run.log", out = dir / "stdout.txt";
    ASSERT_EQ(Run("--scene \"Level 1\" --seconds 12 --script " + (dir / "run.txt").string() + " --log " + log.string() +
                  " >" + out.string()),
              0);
    // Both streams are read now because the second Run below overwrites their files.
    const std::string logText = Read(log), console = Read(out) + Read(dir / "stderr.txt");
    // Matches whole lines: "gun0" inside a longer line such as "gun01" does not count.
    auto hasLine = [](const std::string& text, const std::string& line) {
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l == line) return true;
        return false;
    };
    // Lines the runner, its gates and its coins write on the way to the first gates.
    for (const char* line : {"gun0", "buff6", "textUpgraded", "TaskOVer"}) {
        EXPECT_TRUE(hasLine(logText, line)) << line << " is missing from the log";
        EXPECT_FALSE(hasLine(console, line)) << line << " reached the console";
    }
    EXPECT_EQ(Read(out), "Log: " + log.string() + "\n");
    EXPECT_EQ(Read(dir / "stderr.txt"), "");

    // Without --log the log is kept in the data folder.
    ASSERT_EQ(Run("--frames 5 >" + out.string()), 0);
    const fs::path kept = dir / "data" / "paintrunner.log";
    EXPECT_EQ(Read(out), "Log: " + kept.string() + "\n");
    EXPECT_TRUE(fs::exists(kept));
}
