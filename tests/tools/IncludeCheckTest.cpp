// The include check on small source trees: a planted upward or sideways include, an unknown folder, an unused
// declared module and a cycle are each reported with the file and the rule; a tree that follows the graph passes.
#include <gtest/gtest.h>

#include <fstream>

#include "include_check/IncludeCheck.h"

namespace fs = std::filesystem;
using include_check::CheckTree;
using include_check::ModuleGraph;
using include_check::ParseGraph;

namespace {

// Starts each test from a tree that follows the graph below; a test then plants its fault in the
// files, the graph or both.
class IncludeCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name in the path gives each test its own tree, and the removal clears what an
        // interrupted run left.
        root = fs::temp_directory_path() /
               ("include_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        src = root / "src";
        Write("platform/core/Log.h", "#pragma once\n#include <string>\n");
        Write("framework/Data.h", "#pragma once\n#include \"platform/core/Log.h\"\n");
        Write("ui/Panel.h", "#pragma once\n#include \"framework/Data.h\"\n#include \"ui/Other.h\"\n");
        Write("ui/Other.h", "#pragma once\n");
        // ui, runner and clicker include nothing of platform, though the graph below lists it for
        // them; the tree has to pass all the same.
        Write("runner/Player.cpp", "#include \"ui/Panel.h\"\n#include \"framework/Data.h\"\n#include <vector>\n");
        Write("clicker/Ring.cpp", "#include \"ui/Panel.h\"\n");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((src / file).parent_path());
        std::ofstream(src / file) << text;
    }
    ModuleGraph Graph(const std::string& text) {
        std::vector<std::string> errors;
        ModuleGraph g = ParseGraph(text, "graph.txt", errors);
        EXPECT_TRUE(errors.empty());
        return g;
    }
    // Joins the messages one to a line, so no errors give an empty string and a failed check
    // prints them all.
    static std::string All(const std::vector<std::string>& errors) {
        std::string out;
        for (const auto& e : errors) out += e + "\n";
        return out;
    }

    // Each line gives a folder and, after the colon, the modules it may include.
    const std::string graph = "platform:\nframework: platform\nui: platform framework\n"
                              "runner: platform ui framework\nclicker: platform ui\n";
    fs::path root, src;
};

TEST_F(IncludeCheckTest, ATreeThatFollowsTheGraphPasses) {
    EXPECT_EQ(All(CheckTree(src, Graph(graph))), "");
}

TEST_F(IncludeCheckTest, APlantedUpwardIncludeNamesTheFileAndTheRule) {
    Write("ui/Panel.cpp", "#include \"ui/Panel.h\"\n\n#include \"runner/Player.h\"\n");
    auto errors = CheckTree(src, Graph(graph));
    ASSERT_EQ(errors.size(), 1u) << All(errors);
    EXPECT_EQ(errors[0], "src/ui/Panel.cpp:3: includes \"runner/Player.h\", which goes up the module graph: module ui "
                         "may include only framework, platform");
}

TEST_F(IncludeCheckTest, AnIncludeAcrossToAModuleBesideIsRefused) {
    // Neither runner nor clicker lists the other, so the include goes across; in the test above
    // runner lists ui, so that one goes up.
    Write("clicker/Ring.h", "#include \"runner/Player.h\"\n");
    auto errors = CheckTree(src, Graph(graph));
    ASSERT_EQ(errors.size(), 1u) << All(errors);
    EXPECT_NE(errors[0].find("src/clicker/Ring.h:1: includes \"runner/Player.h\", which goes across the module graph"),
              std::string::npos)
        << errors[0];
}

TEST_F(IncludeCheckTest, TheEngineIncludesNoGameCode) {
    // platform has an empty list, which the message prints as the word nothing.
    Write("platform/core/Bad.cpp", "#include \"framework/Data.h\"\n");
    auto errors = CheckTree(src, Graph(graph));
    ASSERT_EQ(errors.size(), 1u) << All(errors);
    EXPECT_NE(errors[0].find("src/platform/core/Bad.cpp:1"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("goes up the module graph: module platform may include only nothing"), std::string::npos)
        << errors[0];
}

TEST_F(IncludeCheckTest, AFolderTheGraphDoesNotDeclareIsAnError) {
    Write("idle/Idle.cpp", "#include \"ui/Panel.h\"\n");
    auto errors = CheckTree(src, Graph(graph));
    ASSERT_EQ(errors.size(), 1u) << All(errors);
    // Searching back from position 0 matches only at the very start. The undeclared folder gives
    // one error, with no second one for its include of ui.
    EXPECT_EQ(errors[0].rfind("src/idle/: not a module of the graph", 0), 0u) << errors[0];
}

TEST_F(IncludeCheckTest, ADeclaredModuleThatNothingIncludesIsReported) {
    // clicker reaches framework only through ui/Panel.h, which does not count as an include of its
    // own.
    auto errors = CheckTree(src, Graph("platform:\nframework: platform\nui: platform framework\n"
                                       "runner: platform ui framework\nclicker: platform ui framework\n"));
    ASSERT_EQ(errors.size(), 1u) << All(errors);
    EXPECT_EQ(errors[0], "src/clicker/: declares module framework but includes nothing of it; link only the modules "
                         "it includes");
}

TEST_F(IncludeCheckTest, ACycleInTheGraphIsReported) {
    // The graph below lets framework include ui, and this file makes use of that, so the cycle is
    // the fault left to report.
    Write("framework/Loop.cpp", "#include \"ui/Panel.h\"\n");
    auto errors = CheckTree(src, Graph("platform:\nframework: platform ui\nui: platform framework\n"
                                       "runner: platform ui framework\nclicker: platform ui\n"));
    std::string all = All(errors);
    EXPECT_NE(all.find("module graph: framework depends on itself through its modules (a cycle)"), std::string::npos)
        << all;
    EXPECT_NE(all.find("module graph: ui depends on itself"), std::string::npos) << all;
}

TEST(IncludeCheckGraph, AMalformedLineIsReportedWithItsNumber) {
    std::vector<std::string> errors;
    // The first line is valid with nothing after its colon; the second has no colon.
    ParseGraph("platform:\nui platform\n", "module_graph.txt", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "module_graph.txt:2: expected \"folder: allowed folders...\"");
}

}  // namespace
