// The runner's test level as shipped (content/scenes/TestRunner.json): loaded through the content loader and played
// with pointer input from the start tap to the level's end at the wall.
#include <gtest/gtest.h>

#include <memory>

#include "framework/Data.h"
#include "framework/GameController.h"
#include "spray_cans/SprayCanManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/motion/SplineFollower.h"
#include "runner/ColorCollectableController.h"
#include "runner/EndGameManager.h"
#include "runner/GateController.h"
#include "runner/ObstacleController.h"
#include "runner/PlayerController.h"
#include "runner/RunnerFixture.h"
#include "runner/TripleGateController.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/PanelManager.h"
#include "ui/StartPanel.h"

namespace {

using namespace platform;

class TestRunnerScene : public runner_test::ContentSceneTest {
protected:
    int completions = 0;
    void Completed() { ++completions; }

    void SetUp() override {
        ContentSceneTest::SetUp();
        GameController::OnLevelCompleted.Subscribe(this, &TestRunnerScene::Completed);
    }
    void TearDown() override {
        GameController::OnLevelCompleted.Unsubscribe(this, &TestRunnerScene::Completed);
        ContentSceneTest::TearDown();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world->input().BeginFrame();
            world->Step(kDt);
        }
    }
    void Feed(int kind, Vec2 p) {
        world->input().BeginFrame();
        if (kind == 0) world->input().FeedPointerDown(p);
        if (kind == 1) world->input().FeedPointerMove(p);
        if (kind == 2) world->input().FeedPointerUp(p);
        world->Step(kDt);
    }
    // A drag of dx pixels over `frames` frames, then a release.
    void Drag(Vec2 from, float dx, int frames) {
        Feed(0, from);
        for (int i = 1; i <= frames; ++i) Feed(1, from + Vec2(dx * static_cast<float>(i) / static_cast<float>(frames), 0));
        Feed(2, from + Vec2(dx, 0));
    }
    template <class T>
    T* Find(const char* name) {
        SceneObject* o = world->Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(TestRunnerScene, RunsFromTheStartTapToTheWall) {
    auto roots = SceneLoader::Load(*world, *db, "TestRunner");
    ASSERT_TRUE(roots) << "the scene did not load";
    Step(2);
    ASSERT_TRUE(PanelManager::IsPanelActive<StartPanel>());
    PlayerController* runner = Find<PlayerController>("Player");
    ASSERT_NE(runner, nullptr);
    EXPECT_FLOAT_EQ(runner->fireRate, 0.8f);
    float wallet = store.GetFloat(Data::TotalCurrency, 0);

    // The start area covers most of the screen: a tap in the middle starts the run.
    SceneObject* area = world->Find("StartArea");
    ASSERT_NE(area, nullptr);
    ScreenRect r = RectTransform::Of(*area).screenRect();
    Vec2 centre(r.x + r.width / 2, r.y + r.height / 2);
    Feed(0, centre);
    Feed(2, centre);
    EXPECT_TRUE(runner->gameStarted);
    Step(30);
    EXPECT_TRUE(runner->isGameStarted);

    // A little steering on the way: right, then back to the middle before the gate.
    Drag(Vec2(270, 300), 60, 10);
    Step(10);
    EXPECT_GT(runner->transform().localPosition().x, 0.3f);
    Drag(Vec2(330, 300), -60, 10);
    EXPECT_NEAR(runner->transform().localPosition().x, 0, 1e-3f);

    // Run until the level ends (a long bound; the course takes about half a minute).
    SceneObject* obstacle = world->Find("Obstacle");
    ASSERT_NE(obstacle, nullptr);
    Ref<SceneObject> gate(world->Find("FireRateGate")), money(world->Find("MoneyPickup"));
    for (int i = 0; i < 60 * 60 && !PanelManager::IsPanelActive<LevelCompletedPanel>(); ++i) Step();
    ASSERT_TRUE(PanelManager::IsPanelActive<LevelCompletedPanel>());
    Step(60);  // the sign's move and the last payouts land

    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(runner->isGameEnded);
    EXPECT_EQ(store.GetInt(Data::Level, 0), 2);
    EXPECT_EQ(store.GetInt(Data::Tutorial, 0), 1);
    // The gate was sprayed up from +5 and taken: a faster fire rate.
    EXPECT_LT(runner->fireRate, 0.8f - 0.04f * 5);
    EXPECT_FALSE(gate);
    // The obstacle broke under the runner, and the money was picked up.
    EXPECT_FLOAT_EQ(obstacle->GetComponent<ObstacleController>()->currentHealth, 0);
    EXPECT_FALSE(money);
    // Money: the pickup's 25 and at least one paid wall block (4 x 3).
    float earned = store.GetFloat(Data::TotalCurrency, 0) - wallet;
    EXPECT_GE(earned, 25 + 12);
    // The paint collectable reached the triple-gate machine.
    auto* machine = Find<TripleGateController>("Machine");
    ASSERT_NE(machine, nullptr);
    EXPECT_GE(machine->currentGateValue, 4);  // all four jars filled
    // The high-score sign moved into the wall and its depth is stored.
    EXPECT_GT(store.GetFloat(Data::HighscoreZPos, 0), 0);
    // The level-end sound played on the controller's second source.
    auto* source = Find<AudioSource>("Source");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name(), "LevelEndJingle");
    // The queue's values were saved for the next level.
    EXPECT_TRUE(store.HasKey("RunCan4") || store.HasKey("RunCan1"));
}

}  // namespace
