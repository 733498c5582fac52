// The level progress bar over a run of the shipped first level: empty at the start tap, never falling back (not even
// under an obstacle's knockback), full when the runner reaches the wall.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/World.h"
#include "runner/PlayerController.h"
#include "runner/RunnerFixture.h"
#include "runner/RunProgressController.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/LevelSliderController.h"
#include "ui/PanelManager.h"
#include "ui/StartPanel.h"

namespace {

using namespace platform;

class RunProgressTest : public runner_test::ContentSceneTest {
protected:
    void Step(Vec2* tap = nullptr) {
        world->input().BeginFrame();
        if (tap) {
            world->input().FeedPointerDown(*tap);
            world->input().FeedPointerUp(*tap);
        }
        world->Step(kDt);
    }
};

TEST_F(RunProgressTest, FirstLevelBarFillsWithTheRunAndIsFullAtTheWall) {
    ASSERT_TRUE(SceneLoader::Load(*world, *db, "Level 1"));
    Step();
    Step();
    ASSERT_TRUE(PanelManager::IsPanelActive<StartPanel>());
    SceneObject* player = world->Find("Player");
    ASSERT_NE(player, nullptr);
    auto* progress = player->GetComponent<RunProgressController>();
    ASSERT_NE(progress, nullptr);
    EXPECT_GT(progress->distance(), 100.0f);  // the track from the start line to the wall
    EXPECT_FLOAT_EQ(LevelSliderController::value.get(), 0);

    ScreenRect r = RectTransform::Of(*world->Find("StartArea")).screenRect();
    Vec2 centre(r.x + r.width / 2, r.y + r.height / 2);
    Step(&centre);
    auto* slider = world->FindObjectOfType<LevelSliderController>();
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->slideFiller(), nullptr);

    std::vector<float> fills;
    bool knockedBack = false;
    float lastZ = player->transform().position().z;
    for (int i = 0; i < 60 * 60 && !PanelManager::IsPanelActive<LevelCompletedPanel>(); ++i) {
        Step();
        if (PanelManager::IsPanelActive<LevelCompletedPanel>()) break;
        fills.push_back(slider->slideFiller()->fillAmount());
        float z = player->transform().position().z;
        knockedBack = knockedBack || z < lastZ - 1e-4f;
        lastZ = z;
    }
    ASSERT_TRUE(PanelManager::IsPanelActive<LevelCompletedPanel>());
    ASSERT_GT(fills.size(), 60u);
    EXPECT_LT(fills.front(), 0.01f);
    for (size_t i = 1; i < fills.size(); ++i) ASSERT_GE(fills[i], fills[i - 1]) << "frame " << i;
    EXPECT_GT(fills[fills.size() / 2], 0.2f);
    EXPECT_GT(fills.back(), 0.99f);
    EXPECT_TRUE(knockedBack) << "the idle run meets the first obstacle on its straight line";
    // The level flow empties it at the end, and the bar is left alone from then on.
    EXPECT_FLOAT_EQ(LevelSliderController::value.get(), 0);
    Step();
    EXPECT_FLOAT_EQ(LevelSliderController::value.get(), 0);
}

}  // namespace
