// The committed level scenes, gallery, build list and wall materials are what the level descriptions make.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

TEST(GeneratedContentTest, CommittedLevelsMatchTheirDescriptions) {
    namespace fs = std::filesystem;
    fs::path err = fs::temp_directory_path() / ("pr-level-check-" + std::to_string(::getpid()) + ".txt");
    std::string cmd = std::string("'") + PR_LEVEL_TOOL + "' '" + PR_SOURCE_DIR + "/content' '" + PR_SOURCE_DIR +
                      "/tools/levels/levels.json' --check >/dev/null 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    fs::remove(err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
}
