#pragma once
// A world with a tween engine, stepped at a fixed dt. Most tests use dt = 1/8 s so that sums of steps are exact.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/TweenEngine.h"
#include "platform/motion/Tweens.h"
#include "support/WorldFixture.h"

namespace motion_test {

inline void ExpectVec(const platform::Vec3& actual, const platform::Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Owner of value tweens and callbacks.
class Host : public platform::Component {
    PR_COMPONENT(Host)
};

class MotionTest : public testing_support::WorldTest {
protected:
    static constexpr float kStep = 0.125f;
    platform::TweenEngine& engine = platform::TweenEngine::Install(world);
    platform::SceneObject& object = world.CreateObject("target");
    Host& host = object.AddComponent<Host>();

    platform::Transform& target() { return object.transform(); }
    void Steps(int n) { Frames(n, kStep); }
};

}  // namespace motion_test
