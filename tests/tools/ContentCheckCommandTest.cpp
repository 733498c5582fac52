// The content check command (./run check): the game's content passes; a broken folder gets every problem with its
// file and JSON path, including the build list's level rule, and a non-zero exit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct CheckRun {
    // Stays -1 when the pipe cannot be opened, and is -1 too when a signal ended the command.
    int code = -1;
    std::string output;
};

// Runs the command through the shell: the quotes keep a folder with spaces one argument, and 2>&1
// puts stderr into the same output.
CheckRun CheckFolder(const fs::path& folder) {
    std::string cmd = std::string(PR_CONTENT_CHECK) + " \"" + folder.string() + "\" 2>&1";
    CheckRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    // pclose waits for the command and gives its wait status, from which the exit code has to be
    // unpacked.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the check runs.
    std::ofstream(file) << text;
}

TEST(ContentCheckCommand, TheGamesContentHasNoProblems) {
    CheckRun r = CheckFolder(PR_SOURCE_DIR "/content");
    EXPECT_EQ(r.code, 0) << r.output;
    // The colon and space keep a count such as 10 from matching.
    EXPECT_NE(r.output.find(": 0 problem(s)"), std::string::npos) << r.output;
}

TEST(ContentCheckCommand, EveryProblemIsPrintedWithItsFileAndPath) {
    fs::path root = fs::temp_directory_path() / "content_check_command_broken";
    fs::remove_all(root);
    // Two levels are listed, so the scene choice plays Level 1 and Level 2: Level 2 is missing
    // from the list and Level 3 is never reached. Level 3 also has no scene file, and with the
    // misspelt class below that makes four problems.
    Write(root / "build.json", R"({"scenes": ["Loader", "Level 1", "Level 3"], "levels": ["Level 1", "Level 3"]})");
    Write(root / "project.json", "{}");
    Write(root / "scenes/Loader.json", R"({"objects": []})");
    Write(root / "scenes/Level 1.json", R"({"objects": [{"name": "Runner", "components": [{"class": "PlayerControler"}]}]})");
    CheckRun r = CheckFolder(root);
    EXPECT_EQ(r.code, 1) << r.output;
    // Searched one by one, so their order in the output does not matter; the count below rules out
    // a fifth problem.
    for (const char* line : {
             "build.json: /scenes/2: no scene file scenes/Level 3.json",
             R"(scenes/Level 1.json: /objects/0/components/0/class: unknown component class "PlayerControler")",
             R"(build.json: /levels: the scene choice plays "Level 2" for level 2, which the build list does not hold)",
             R"(build.json: /levels/1: level "Level 3" is never played: the scene choice plays "Level 1" to "Level 2")",
         })
        EXPECT_NE(r.output.find(line), std::string::npos) << "missing: " << line << "\ngot:\n" << r.output;
    EXPECT_NE(r.output.find(": 4 problem(s)"), std::string::npos) << r.output;
    fs::remove_all(root);
}

TEST(ContentCheckCommand, AListWithoutMarksCountsTheScenesAfterTheFirstTwo) {
    fs::path root = fs::temp_directory_path() / "content_check_command_unmarked";
    fs::remove_all(root);
    // Without a levels entry, the two scenes after Loader and Menu count as Level 1 and Level 2,
    // and both are there.
    Write(root / "build.json", R"({"scenes": ["Loader", "Menu", "Level 1", "Level 2"]})");
    Write(root / "project.json", "{}");
    for (const char* s : {"Loader", "Menu", "Level 1", "Level 2"})
        Write(root / "scenes" / (std::string(s) + ".json"), R"({"objects": []})");
    CheckRun r = CheckFolder(root);
    EXPECT_EQ(r.code, 0) << r.output;
    // The same list with a mode scene among the levels and no marks: "Level 3" would be chosen, which is not there.
    Write(root / "build.json", R"({"scenes": ["Loader", "Menu", "Level 1", "Mode", "Level 2"]})");
    Write(root / "scenes/Mode.json", R"({"objects": []})");
    r = CheckFolder(root);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find(R"(build.json: /scenes: the scene choice plays "Level 3" for level 3)"), std::string::npos)
        << r.output;
    fs::remove_all(root);
}

TEST(ContentCheckCommand, AFolderThatIsNotThereIsAUsageError) {
    CheckRun r = CheckFolder("/nonexistent/content");
    // Exit code 2 tells a folder that cannot be checked from content with problems, which gives 1.
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("/nonexistent/content: not a content folder"), std::string::npos) << r.output;
}

}  // namespace
