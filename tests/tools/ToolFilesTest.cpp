// The content tools' file helpers: a write replaces the file whole, and a write that fails leaves the old file as it
// was and no scratch file behind.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>

#include "common/ToolFiles.h"

namespace fs = std::filesystem;

namespace {

class ToolFilesTest : public ::testing::Test {
protected:
    // A folder of its own: the suite runs its tests in parallel, and other checkouts share the temporary folder.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tool_files_test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ToolFilesTest, AWriteReplacesTheFileAndMakesItsFolder) {
    fs::path file = dir / "scenes" / "Level 1.json";
    ASSERT_TRUE(tool_files::WriteReplacing(file, "old"));
    ASSERT_TRUE(tool_files::WriteReplacing(file, "new text"));
    EXPECT_EQ(tool_files::ReadWholeFile(file), "new text");
    EXPECT_FALSE(fs::exists(dir / "scenes" / "Level 1.json.tmp"));
}

TEST_F(ToolFilesTest, AFailedWriteLeavesTheOldFileWhole) {
    fs::path file = dir / "build.json";
    ASSERT_TRUE(tool_files::WriteReplacing(file, "kept"));
    fs::create_directories(dir / "build.json.tmp" / "blocker");  // the scratch file cannot be opened
    EXPECT_FALSE(tool_files::WriteReplacing(file, "lost"));
    EXPECT_EQ(tool_files::ReadWholeFile(file), "kept");

    fs::path folder = dir / "assets";  // a file cannot replace a folder: the scratch file goes again
    fs::create_directories(folder / "wall");
    EXPECT_FALSE(tool_files::WriteReplacing(folder, "text"));
    EXPECT_TRUE(fs::is_directory(folder / "wall"));
    EXPECT_FALSE(fs::exists(dir / "assets.tmp"));
}

TEST_F(ToolFilesTest, ContentFilesAreFoundAnywhereUnderTheirFolder) {
    ASSERT_TRUE(tool_files::WriteReplacing(dir / "templates" / "walls" / "Block.json", "{}"));
    EXPECT_EQ(tool_files::FindContentFile(dir, "templates", "Block"), "{}");
    EXPECT_FALSE(tool_files::FindContentFile(dir, "templates", "Missing"));
    EXPECT_FALSE(tool_files::FindContentFile(dir, "assets", "Block"));
    EXPECT_FALSE(tool_files::ReadWholeFile(dir / "none.json"));
}

}  // namespace
