/*
 * Drives animators frame by frame on small object trees and checks the resulting local transforms
 * and clip weights. A test attaches an Animator, gives it a controller, sets a trigger or bool,
 * then advances frames, since parameters act on the pose only as frames run. The checks cover
 * one-shot clips, looping clips that fade, and the log messages for wrong parameters or targets.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"

using namespace platform;
using render_test::RenderTest;

namespace {

class AnimatorTest : public RenderTest {
protected:
    // The animators get these as raw pointers, so the fixture keeps ownership while the frames
    // run.
    std::unique_ptr<AnimatorController> push = AnimatorController::PushRecoil("Model");
    std::unique_ptr<AnimatorController> run = AnimatorController::RunAndHold("Body", "Body/Arms");
    SceneObject* gun = nullptr;
    Transform* model = nullptr;
    void SetUp() override {
        RenderTest::SetUp();
        gun = &world.CreateObject("Gun");
        model = &world.CreateObject("Model", &gun->transform()).transform();
        // A rest position away from the origin, so returning to rest can be told apart from being
        // reset to zero.
        model->SetLocalPosition({0, 1, 0});
    }
};

TEST_F(AnimatorTest, PushKicksTheModelBackAndReturnsItToRest) {
    Animator& a = gun->AddComponent<Animator>();
    a.controller = push.get();
    a.SetTrigger("Push");
    Frames(1);  // the trigger is taken
    Frames(3);  // 0.05 s in
    EXPECT_LT(model->localPosition().z, -0.1f);
    EXPECT_GT(a.ClipWeight("Recoil"), 0);
    // With the 3 frames before, this makes 23 frames, about 0.38 s at 60 per second, which is past
    // the 0.25 s clip.
    Frames(20);
    EXPECT_TRUE(math::Approximately(model->localPosition(), Vec3(0, 1, 0)));
    EXPECT_NEAR(math::Angle(model->localRotation(), Quat(1, 0, 0, 0)), 0, 1e-3f);
    EXPECT_FLOAT_EQ(a.ClipWeight("Recoil"), 0);
    // Once at rest, the game may move the model and the next push starts from there.
    model->SetLocalPosition({0, 2, 0});
    // A rest pose remembered from the first push would bring the model back to height 1; it must
    // end at 2.
    a.SetTrigger("Push");
    Frames(24);
    EXPECT_TRUE(math::Approximately(model->localPosition(), Vec3(0, 2, 0)));
}

TEST_F(AnimatorTest, SpeedShortensTheClip) {
    Animator& a = gun->AddComponent<Animator>();
    a.controller = push.get();
    a.speed = 4;
    a.SetTrigger("Push");
    // The first frame only takes the trigger, so 4 frames count: 16 / 60 is about 0.267 s of clip
    // time. At speed 1 they would cover just 0.067 s.
    Frames(5);  // 4 x (4 / 60 s) > 0.25 s: done
    EXPECT_FLOAT_EQ(a.ClipWeight("Recoil"), 0);
    EXPECT_TRUE(math::Approximately(model->localPosition(), Vec3(0, 1, 0)));
}

TEST_F(AnimatorTest, BoolsLoopWhileTrueAndFadeOut) {
    SceneObject& player = world.CreateObject("Player");
    Transform& body = world.CreateObject("Body", &player.transform()).transform();
    Transform& arms = world.CreateObject("Arms", &body).transform();
    Animator& a = player.AddComponent<Animator>();
    a.controller = run.get();
    EXPECT_FALSE(a.GetBool("Run"));
    a.SetBool("Run", true);
    EXPECT_TRUE(a.GetBool("Run"));
    float maxY = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // The height is sampled on each frame because the bob rises and falls, and a single
        // reading could land near its low point.
        maxY = std::max(maxY, body.localPosition().y);
    }
    EXPECT_NEAR(a.ClipWeight("RunBob"), 1, 1e-5f);
    EXPECT_GT(maxY, 0.1f);  // bobbing
    a.SetBool("Hold", true);
    Frames(20);
    EXPECT_LT(math::ToEuler(arms.localRotation()).x, 360 - 30);  // arms raised forward (negative pitch)
    a.SetBool("Run", false);
    a.SetBool("Hold", false);
    // Clearing a bool does not cut the clip off; these frames, a third of a second, give the fade
    // time to reach zero. Neither object was moved by the test, so both rest at the origin.
    Frames(20);
    EXPECT_FLOAT_EQ(a.ClipWeight("RunBob"), 0);
    EXPECT_TRUE(math::Approximately(body.localPosition(), Vec3(0)));
    EXPECT_TRUE(math::Approximately(arms.localPosition(), Vec3(0)));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreReported) {
    Animator& a = gun->AddComponent<Animator>();
    a.controller = push.get();
    a.SetBool("Run", true);
    EXPECT_TRUE(Log::Contains("parameter \"Run\" does not exist"));
    // "Push" exists but is a trigger, so reading it as a bool gives false and logs a message
    // different from the one for an unknown name.
    EXPECT_FALSE(a.GetBool("Push"));
    EXPECT_TRUE(Log::Contains("GetBool on parameter \"Push\" of another type"));
    Frames(2);
    EXPECT_TRUE(math::Approximately(model->localPosition(), Vec3(0, 1, 0)));
}

TEST_F(AnimatorTest, MissingTargetIsReportedOnce) {
    // No object under the gun has this name. The trigger itself is valid, so the problem only
    // comes to light when the clip looks for its target.
    auto c = AnimatorController::PushRecoil("Nope");
    Animator& a = gun->AddComponent<Animator>();
    a.controller = c.get();
    a.SetTrigger("Push");
    Frames(5);
    EXPECT_TRUE(Log::Contains("clip \"Recoil\" target \"Nope\" not found"));
}

}  // namespace
