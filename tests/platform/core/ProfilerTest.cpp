// The trace file: every scope as a Chrome trace event with its wall time; the frame's also with its thread's CPU time,
// which tells a frame the machine made wait from one the game spent.
#include "platform/core/Profiler.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/World.h"

TEST(Profiler, TheFrameCarriesItsThreadTimeAndTheOtherScopesDoNot) {
    std::string dir = testing::TempDir() + "profiler-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/trace.json";
    platform::Profiler::Start();
    {
        platform::World world;
        world.Step(1.0f / 60);
    }
    ASSERT_TRUE(platform::Profiler::WriteTrace(file));
    EXPECT_FALSE(platform::Profiler::enabled());
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove_all(dir);

    int frames = 0, updates = 0;
    std::string line;
    while (std::getline(text, line)) {
        if (line.find("\"name\":\"Frame\"") != std::string::npos) {
            ++frames;
            EXPECT_NE(line.find("\"tdur\":"), std::string::npos) << line;
        }
        if (line.find("\"name\":\"Update\"") != std::string::npos) {
            ++updates;
            EXPECT_EQ(line.find("\"tdur\":"), std::string::npos) << line;
            EXPECT_NE(line.find("\"dur\":"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(updates, 1);
}
