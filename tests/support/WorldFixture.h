#pragma once
// A world stepped at a fixed 1/60 s, for unit tests.
#include <gtest/gtest.h>

#include "platform/core/World.h"

namespace testing_support {

class WorldTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    platform::World world;

    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            world.input().BeginFrame();
            world.Step(dt);
        }
    }
};

}  // namespace testing_support
