// The merge-runner character: waiting until the gameplay panel shows, then running and steering one local unit per
// 100 pixels within the limits; money, obstacles (game over), gates raised by shots, the finish (level won), the
// skin per chosen type, and the swipe log lines.
#include "MergeRunnerFixture.h"
#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "merge_runner/MergeRunnerPlayerController.h"
#include "merge_runner/Shooter.h"
#include "platform/core/Log.h"
#include "platform/motion/SplineFollower.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "runner/MoneyCollectableController.h"
#include "runner/ObstacleController.h"

namespace merge_runner_test {
namespace {

// Puts the character under a carrier that follows the spline, so running is read from the
// carrier's followSpeed and steering from the character's local x. Tests start in the waiting
// state and call ShowGameplay when they need the run.
class MergeRunnerPlayerTest : public MergeRunnerTest {
protected:
    // The player gets the addresses of these two variables, so they are members of the fixture
    // rather than locals of SetUp.
    FloatVariable speed;
    ClampVariable limits;
    platform::SplineFollower* follower = nullptr;
    MergeRunnerPlayerController* player = nullptr;
    platform::Animator* anim = nullptr;
    Shooter* shooter = nullptr;
    SceneObject *skin1 = nullptr, *skin2 = nullptr;
    // The fixture owns the controller; the animator is handed a plain pointer to it.
    std::unique_ptr<platform::AnimatorController> runAnimation = platform::AnimatorController::RunAndHold();
    int gameOvers = 0, completions = 0;

public:
    void OnOver() { ++gameOvers; }
    void OnCompleted() { ++completions; }

protected:
    void SetUp() override {
        MergeRunnerTest::SetUp();
        speed.Value = 6;
        limits.MinValue = -3;
        limits.MaxValue = 3;
        SceneObject& game = world.CreateObject("Game");
        game.AddComponent<GameController>().passLevel = true;
        SceneObject& carrier = world.CreateObject("Carrier");
        follower = &carrier.AddComponent<platform::SplineFollower>();
        follower->followSpeed = 0.5f;  // what the scene gave it
        SceneObject& c = world.CreateObject("Character", &carrier.transform());
        anim = &c.AddComponent<platform::Animator>();
        runAnimation->clips.clear();  // its parameters only: the clips would move the character itself
        anim->controller = runAnimation.get();
        shooter = &c.AddComponent<Shooter>();
        skin1 = &world.CreateObject("Skin 1", &c.transform());
        skin2 = &world.CreateObject("Skin 2", &c.transform());
        // Starts hidden so that exactly one skin shows, matching the first type.
        skin2->SetActive(false);
        player = &c.AddComponent<MergeRunnerPlayerController>();
        player->playerSpeed = &speed;
        player->platformLimits = &limits;
        // The order is the mapping: the first entry is the look for ObjectType1, the second for
        // ObjectType2.
        player->typeSkins = {platform::Ref<SceneObject>(skin1), platform::Ref<SceneObject>(skin2)};
        player->shooter = platform::Ref<Shooter>(shooter);
        // The event is static and outlives the fixture, so TearDown has to unsubscribe, or a later
        // test could call into a destroyed object.
        GameController::OnGameOver.Subscribe(this, &MergeRunnerPlayerTest::OnOver);
        // One frame lets the new components start before a test raises events at them.
        Frames(1);
    }
    void TearDown() override {
        GameController::OnGameOver.Unsubscribe(this, &MergeRunnerPlayerTest::OnOver);
        MergeRunnerTest::TearDown();
    }
    void ShowGameplay() {
        GamePlayPanel::OnGamePlayPanelShown.Raise();
        Frames(1);
    }
    SceneObject& Tagged(const std::string& name, const std::string& tag) {
        SceneObject& o = world.CreateObject(name);
        o.SetTag(tag);
        return o;
    }
    // Calls the trigger handler directly, without an overlap in the physics world or a stepped
    // frame, so whatever changes is the immediate effect of the handler. Each call adds another
    // collider to the object.
    void Touch(SceneObject& o) { player->OnTriggerEnter(o.AddComponent<platform::BoxCollider>()); }
    float X() const { return player->transform().localPosition().x; }
};

TEST_F(MergeRunnerPlayerTest, WaitsForTheGameplayPanelThenRunsAndShoots) {
    Frames(5);
    // Still the carrier's own 0.5 and not the player's 6, which shows that the player leaves the
    // speed alone while waiting.
    EXPECT_FLOAT_EQ(follower->followSpeed, 0.5f);
    EXPECT_FALSE(anim->GetBool("Run"));
    EXPECT_FALSE(shooter->canShoot);
    ShowGameplay();
    EXPECT_TRUE(player->isGameStarted);
    EXPECT_FLOAT_EQ(follower->followSpeed, 6);
    EXPECT_TRUE(anim->GetBool("Run"));
    EXPECT_TRUE(shooter->canShoot);
}

struct DragCase {
    float pixels;
    float expectedX;
};

// 250 pixels give 2.5 units, and -120 give -1.2. 900 pixels would be 9 units and -1000 would be
// -10, so those two end on the limits 3 and -3.
TEST_F(MergeRunnerPlayerTest, DragsMoveOneUnitPerHundredPixelsWithinTheLimits) {
    ShowGameplay();
    for (const DragCase& c : {DragCase{250, 2.5f}, DragCase{0, 0}, DragCase{-120, -1.2f}, DragCase{900, 3},
                              DragCase{-1000, -3}}) {
        // Every case starts from the centre again, since steering adds to the current position.
        // The height of 0.5 is there to show that steering leaves y alone.
        player->transform().SetLocalPosition(Vec3(0, 0.5f, 0));
        Press(Vec2(400, 300));
        // Over a few frames, as a finger moves.
        for (int i = 1; i <= 5; ++i) Move(Vec2(400 + c.pixels * static_cast<float>(i) / 5, 300));
        // Releasing where the last move ended adds no travel of its own.
        Release(Vec2(400 + c.pixels, 300));
        EXPECT_NEAR(X(), c.expectedX, 1e-4f) << c.pixels;
        EXPECT_FLOAT_EQ(player->transform().localPosition().y, 0.5f);
    }
}

TEST_F(MergeRunnerPlayerTest, HidingTheGameplayPanelPausesSteeringButNotTheRun) {
    ShowGameplay();
    GamePlayPanel::OnGamePlayPanelHide.Raise();
    Press(Vec2(400, 300));
    // These 300 pixels would carry the character to x = 3 if steering were still on.
    Move(Vec2(700, 300));
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FLOAT_EQ(follower->followSpeed, 6);
}

TEST_F(MergeRunnerPlayerTest, ADragThatCarriesAMergeObjectDoesNotSteer) {
    RunnerHolderController& slot = MakeHolder("Slot 0", Type::mergeArea, Vec3(0, 0, 20));
    RunnerMergeAreaController& area = MakeArea();
    // The area needs a frame to start before an object is put on one of its holders, and the
    // object then gets ten frames to settle so that it can be lifted.
    Frames(1);
    area.InstantiateGate(ObjectTemplate(), slot.sceneObject(), Version::one);
    Frames(10);
    ShowGameplay();
    // Hold leaves the pointer down, so the object is still selected when the checks run. The same
    // sideways movement would otherwise have steered the character.
    Hold(slot.transform().position(), Vec3(4, 0, 20));
    EXPECT_TRUE(area.selectedObject);
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(MergeRunnerPlayerTest, AnObstacleHitDuringADragStopsTheRunAtOnceAndEndsInGameOver) {
    ShowGameplay();
    Press(Vec2(400, 300));
    Move(Vec2(500, 300));
    EXPECT_NEAR(X(), 1, 1e-5f);
    SceneObject& obstacle = Tagged("Obstacle", "Obstacle");
    obstacle.AddComponent<ObstacleController>();
    Touch(obstacle);
    // No frame has been stepped since the touch, so the stop must come from the hit itself and not
    // from a later update.
    EXPECT_FLOAT_EQ(follower->followSpeed, 0);
    EXPECT_FALSE(anim->GetBool("Run"));
    EXPECT_FALSE(shooter->canShoot);
    EXPECT_EQ(gameOvers, 1);
    // Another 100 pixels would bring x to 2 if the drag still steered.
    Move(Vec2(600, 300));  // the drag goes on, the character does not
    EXPECT_NEAR(X(), 1, 1e-5f);
}

TEST_F(MergeRunnerPlayerTest, MoneyIsCollectedAndTheFinishStopsTheRun) {
    ShowGameplay();
    SceneObject& coin = Tagged("Coin", "Collectable");
    coin.AddComponent<MoneyCollectableController>().moneyAmount = 25;
    // The balance is compared as a difference, so the test does not depend on what the preferences
    // start with.
    const float before = prefs().GetFloat(Data::TotalCurrency, 0);
    Touch(coin);
    Frames(120);  // the banking delay
    EXPECT_FLOAT_EQ(prefs().GetFloat(Data::TotalCurrency, 0), before + 25);
    SceneObject& finish = Tagged("Finish", "LevelEnd");
    Touch(finish);
    EXPECT_TRUE(player->isStopped());
    EXPECT_FLOAT_EQ(follower->followSpeed, 0);
    // Obstacle and finish both set the speed to 0; the game-over count tells them apart.
    EXPECT_EQ(gameOvers, 0);
}

// The gameplay panel is not shown here, so the skin has to follow the choice before the run
// begins.
TEST_F(MergeRunnerPlayerTest, TheChosenTypeShowsOnTheCharacter) {
    Gate::ResetSkin.Raise(ObjType::ObjectType2);
    EXPECT_FALSE(skin1->activeSelf());
    EXPECT_TRUE(skin2->activeSelf());
    Gate::ResetSkin.Raise(ObjType::ObjectType1);
    EXPECT_TRUE(skin1->activeSelf());
    EXPECT_FALSE(skin2->activeSelf());
    // One skin is left, so the second type has no entry in the list. The player must neither read
    // past the end nor hide the skin it is showing.
    player->typeSkins.pop_back();  // a character without a look for the type keeps its look
    Gate::ResetSkin.Raise(ObjType::ObjectType2);
    EXPECT_TRUE(skin1->activeSelf());
}

TEST_F(MergeRunnerPlayerTest, SwipesLogTheirDirection) {
    struct SwipeCase {
        Vec2 to;
        const char* line;
    };
    // Screen y grows upwards: from (500, 500), a release at y = 900 is the up swipe and one at y =
    // 100 the down swipe.
    for (const SwipeCase& c : {SwipeCase{{500, 900}, "up swipe"}, SwipeCase{{500, 100}, "down swipe"},
                               SwipeCase{{100, 500}, "left swipe"}, SwipeCase{{900, 500}, "right swipe"}}) {
        platform::Log::StartCapture();
        Press(Vec2(500, 500));
        // Swipe is called once in the press frame and once in the release frame, because it needs
        // both ends of the gesture.
        player->Swipe();
        Release(c.to);
        player->Swipe();
        int swipes = 0;
        // Counting every line that mentions a swipe catches a second direction logged for the same
        // gesture, which the check for the expected line alone would miss.
        for (const std::string& l : platform::Log::Captured()) swipes += l.find("swipe") != std::string::npos;
        EXPECT_TRUE(platform::Log::Contains(c.line)) << c.line;
        EXPECT_EQ(swipes, 1) << c.line;
        // Without clearing, the line of this case would be counted again in the next one.
        platform::Log::ClearCapture();
        platform::Log::StopCapture();
    }
    Press(Vec2(500, 500));
    player->Swipe();
    Release(Vec2(500, 500));
    player->Swipe();
    // A press and release on one point has no length and so no direction; the result must be a
    // plain zero vector, not what the last swipe left behind.
    EXPECT_EQ(player->currentSwipe, Vec2(0));
}

}  // namespace
}  // namespace merge_runner_test
