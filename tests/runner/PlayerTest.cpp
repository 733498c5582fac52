// The runner: steering and the gun wheel, knockback, buffs, gun changes, views, start and body contacts.
#include "clicker/UpgradeRingsButtonController.h"
#include "merge/HolderController.h"
#include "merge/MergeAreaController.h"
#include "spray_cans/SprayCanController.h"
#include "platform/core/Log.h"
#include "platform/motion/SplineFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "runner/EndGameManager.h"
#include "runner/GunController.h"
#include "runner/GunLevelSliderController.h"
#include "runner/NormalGateController.h"
#include "runner/ObstacleController.h"
#include "runner/PlayerController.h"
#include "runner/RunnerFixture.h"
#include "ui/FireRateUpgradeController.h"
#include "ui/GamePlayPanel.h"
#include "ui/InitialLevelUpgradeController.h"
#include "ui/PanelManager.h"
#include "ui/PlayButtonController.h"
#include "ui/StartPanel.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/UpgradePanel.h"

using namespace runner_test;

namespace {

// The turn is read from the wheel of whichever gun the runner holds at the moment, so the rig
// needs a current gun with its gunWheel set; BuildRunner gives each gun one. The angle is in
// degrees, and a turn to the other side reads as 225 rather than -135.
float WheelAngle(Rig& rig) {
    GunController* gun = rig.runner->currentGunController();
    return gun->gunWheel.Get()->transform().eulerAngles().z;
}

// ---- steering ------------------------------------------------------------------------------------------------

struct DragCase {
    // Horizontal pointer travel in pixels; a hundredth of it is the sideways movement in world
    // units.
    float dx;
    float localX;  // after the drag
    float wheel;   // degrees once the turn has settled
};

class Drag : public RunnerTest, public testing::WithParamInterface<DragCase> {};

// The expected position comes from the drag alone, while the wheel needs time to turn, hence the
// half second between the release and the checks.
TEST_P(Drag, MovesTheRunnerAndTurnsTheWheel) {
    Rig rig = BuildRunner();
    StartRun();
    // The start tap sets gameStarted at once, but isGameStarted follows in the next frame, so the
    // run gets that frame before the pointer goes down.
    Frames(1);
    PointerDown(500);
    PointerMove(500 + GetParam().dx);
    PointerUp(500 + GetParam().dx);  // releasing leaves the wheel where the turn takes it
    Seconds(0.5f);
    ExpectNear(rig.player->transform().localPosition().x, GetParam().localX);
    EXPECT_NEAR(WheelAngle(rig), GetParam().wheel, 0.01f);
}

// At 0.01 units per pixel, 20 pixels give 0.2 and 4 give 0.04, while 1000 would give 10 and is
// held at the platform limit of 3. The wheel rests at 180 and turns against the drag: 4 pixels
// take 20 degrees off, and both 20 and 1000 stop at 45 degrees, which is 135 to the right and 225
// to the left.
INSTANTIATE_TEST_SUITE_P(Table, Drag,
                         testing::Values(DragCase{20, 0.2f, 135}, DragCase{-20, -0.2f, 225}, DragCase{4, 0.04f, 160},
                                         DragCase{0, 0, 180}, DragCase{1000, 3, 135}, DragCase{-1000, -3, 225}));

// The counterpart of the Drag test: there the pointer is released straight after the move and the
// wheel keeps its turn, here frames with no movement under a held pointer undo it.
TEST_F(RunnerTest, HoldingThePointerStillSendsTheWheelBackTo180) {
    Rig rig = BuildRunner();
    StartRun();
    Frames(1);
    PointerDown(500);
    PointerMove(520);
    for (int i = 0; i < 30; ++i) PointerMove(520);  // held, not moving: every frame turns towards 180
    // The 20 pixel drag aimed at 135. An angle above 160 while the pointer is still down shows
    // that the motionless frames bring the wheel back, not the release.
    EXPECT_GT(WheelAngle(rig), 160);
    PointerUp(520);
    Seconds(0.45f);
    EXPECT_NEAR(WheelAngle(rig), 180, 0.01f);
}

TEST_F(RunnerTest, NoSteeringBeforeTheStartTap) {
    Rig rig = BuildRunner();
    // A frame runs without StartRun, so the runner is awake but the start panel has not been
    // tapped. The 200 pixel drag below would move it 2 units in a run.
    Frames(1);
    PointerDown(500);
    PointerMove(700);
    EXPECT_FLOAT_EQ(rig.player->transform().localPosition().x, 0);
    EXPECT_FALSE(rig.runner->isGameStarted);
}

// ---- start and the first running frame ------------------------------------------------------------------------

TEST_F(RunnerTest, TheStartTapStartsTheRunAndTheFirstFrameTheFollowerAndTheFirstLoad) {
    // The sprayCount given here goes into each GunController of the rig and is the number the
    // listener expects to receive.
    Rig rig = BuildRunner({.sprayCount = 2});
    int asked = 0, count = 0;
    struct Listener {
        int* asked;
        int* count;
        void On(int n) {
            ++*asked;
            *count = n;
        }
    } listener{&asked, &count};
    // The event is static and outlives the test, so the listener joins before the first frame to
    // miss nothing and must leave before its locals go out of scope.
    GunController::OnSprayCanCanPlaced.Subscribe(&listener, &Listener::On);
    Frames(1);
    EXPECT_FLOAT_EQ(playerSpeed->Value, 5.2f);
    EXPECT_FLOAT_EQ(rig.runner->fireRate, 0.8f);  // the first-run default
    // The panel is called directly instead of through StartRun so that the state can be checked
    // between the tap and the first running frame.
    shell.start->StartGameButtonClicked();
    EXPECT_TRUE(rig.runner->gameStarted);
    EXPECT_TRUE(shell.panels->isGameStarted);
    EXPECT_FALSE(rig.runner->upgradeButton.Get()->activeSelf());
    // This frame turns the tap into a run: the follower is released at the player speed of 5.2 and
    // shooting begins.
    Frames(1);
    EXPECT_TRUE(rig.runner->isGameStarted);
    EXPECT_TRUE(rig.follower->follow);
    EXPECT_FLOAT_EQ(rig.follower->followSpeed, 5.2f);
    EXPECT_TRUE(rig.runner->shootStart);
    // The extra frames give the gun time to ask for its first load, and would show a second
    // request if it asked again.
    Frames(3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(count, 2);
    GunController::OnSprayCanCanPlaced.UnsubscribeAll(&listener);
}

TEST_F(RunnerTest, GameStartedEmptiesTheUpgradePanelsButtonList) {
    Rig rig = BuildRunner();
    // The list starts empty in the shell, so it gets an entry first; which object it holds does
    // not matter, as just the emptying is checked.
    shell.upgrade->upgradeButtons.emplace_back(rig.player);
    StartRun();
    EXPECT_TRUE(shell.upgrade->upgradeButtons.empty());
}

TEST_F(RunnerTest, BandsScrollByTheFrameTime) {
    Rig rig = BuildRunner();
    Material stripes;  // only its texture offset matters here
    SceneObject& band = Make("Band");
    band.AddComponent<MeshRenderer>().SetSharedMaterial(&stripes);
    SceneObject& zone = Make("Zone");
    auto& zr = zone.AddComponent<MeshRenderer>();
    // Two slots with the same material show which one scrolls on a speed band: slot 1 moves and
    // slot 0 stays, whereas an ordinary band scrolls slot 0.
    zr.SetSharedMaterials({&stripes, &stripes});
    rig.runner->bandList.emplace_back(&band);
    rig.runner->speedBands.emplace_back(&zone);
    // StartRun steps a frame before its tap, and that one does not scroll. The ten frames after it
    // do, at one texture length per second, which gives -10 * kDt.
    StartRun();
    Frames(10);
    ExpectNear(band.GetComponent<MeshRenderer>()->material(0)->mainTextureOffset().y, -10 * kDt);
    ExpectNear(zr.material(1)->mainTextureOffset().y, -10 * kDt);
    ExpectNear(zr.material(0)->mainTextureOffset().y, 0);
    EXPECT_FLOAT_EQ(stripes.mainTextureOffset().y, 0);  // the asset itself stays
}

// ---- knockback -----------------------------------------------------------------------------------------------

TEST_F(RunnerTest, KnockbackNearTheStartStopsAtTheStartOfTheSpline) {
    Rig rig = BuildRunner();
    StartRun();
    Frames(1);
    // Force 1 takes 0.01 of the spline away, more than the 0.005 that lies behind the runner, so
    // the target has to be held at 0.
    rig.follower->SetPercent(0.005f);
    rig.runner->KnockbackPlayer(1, 1, true);
    EXPECT_FLOAT_EQ(rig.follower->followSpeed, 0);
    // The percentage has to be read in this very frame; any later and the restored speed would
    // have carried the runner off the start again.
    Seconds(1.0f);  // the frame the push ends
    EXPECT_FLOAT_EQ(rig.follower->percent(), 0);  // not -0.005
    EXPECT_FLOAT_EQ(rig.follower->followSpeed, 5.2f);
    EXPECT_TRUE(Log::Contains("Knockback done."));
}

TEST_F(RunnerTest, KnockbackPushesBackOnePercentAndResumesThePlayerSpeed) {
    Rig rig = BuildRunner();
    StartRun();
    Frames(1);
    rig.follower->followSpeed = 7.7f;  // a speed zone's speed is forgotten
    rig.follower->SetPercent(0.5f);
    rig.runner->KnockbackPlayer(1, 1, true);
    // Half of the one second push has passed, so the runner must be strictly between its start at
    // 0.5 and the target of 0.49: the push is spread over time, not a jump.
    Seconds(0.5f);
    EXPECT_GT(rig.follower->percent(), 0.49f);
    EXPECT_LT(rig.follower->percent(), 0.5f);
    // This makes 1.05 seconds in all: one for the push and 0.05 of normal running. At 5.2 units
    // per second on a 200 unit track that adds about 0.0013 to the 0.49.
    Seconds(0.55f);
    ExpectNear(rig.follower->percent(), 0.49f + 0.05f * kDt * 5.2f / 200 * 60, 2e-3f);
    EXPECT_FLOAT_EQ(rig.follower->followSpeed, 5.2f);
}

TEST_F(RunnerTest, TooMuchKnockbackForceIsCutTo25) {
    Rig rig = BuildRunner();
    StartRun();
    Frames(1);
    rig.follower->SetPercent(0.9f);
    // Each unit of force is worth 0.01 of the spline, so the cut force of 25 ends at 0.9 - 0.25 =
    // 0.65, where the full 40 would have ended at 0.5. The second argument is the length of the
    // push in seconds.
    rig.runner->KnockbackPlayer(40, 0.5f, true);
    EXPECT_TRUE(Log::Contains("Too much force for knockback. Setting it to 25f."));
    Seconds(0.5f);
    ExpectNear(rig.follower->percent(), 0.65f);
}

// ---- buffs ---------------------------------------------------------------------------------------------------

TEST_F(RunnerTest, RangeBuffs) {
    // A range gate changes the z scale of the effect by a tenth of its amount and the start speed
    // by a hundredth. The two have separate limits: a length that falls below 25 goes back to 30,
    // while the start speed keeps its full drop to -0.15.
    Rig rig = BuildRunner();
    ParticleSystem& effect = *rig.effects[0];
    effect.startSpeed = 0.45f;
    rig.runner->UpgradePlayer(GateBuffType::Range, -60);  // z 30 - 6 = 24 < 25: set to 30
    EXPECT_FLOAT_EQ(effect.transform().localScale().z, 30);
    EXPECT_FLOAT_EQ(effect.startSpeed, 0.45f - 0.6f);
    // The drop above left the start speed at -0.15. Putting it back to 0.45 lets the next gate
    // reach the cap: 0.45 + 0.1 = 0.55, held at 0.5.
    effect.startSpeed = 0.45f;
    rig.runner->UpgradePlayer(GateBuffType::Range, 10);
    ExpectNear(effect.transform().localScale().z, 31);
    EXPECT_FLOAT_EQ(effect.startSpeed, 0.5f);  // +0.1, capped
    EXPECT_FLOAT_EQ(effect.transform().localScale().x, 1);
}

// The rate is the pause between shots, so a lower number shoots faster. A gate takes 0.04 off for
// each point, and the animator speed is set to one minus the rate to keep the recoil in step.
TEST_F(RunnerTest, FireRateBuffs) {
    Rig rig = BuildRunner();
    Frames(1);
    Animator& anim = *rig.runner->currentGunController()->animator();
    rig.runner->UpgradePlayer(GateBuffType::FireRate, 5);  // 0.8 - 0.2
    ExpectNear(rig.runner->fireRate, 0.6f);
    ExpectNear(anim.speed, 1 - 0.6f);
    rig.runner->UpgradePlayer(GateBuffType::FireRate, -5);  // a negative gate raises the pause
    ExpectNear(rig.runner->fireRate, 0.8f);
    rig.runner->fireRate = -20;
    // A gate of 0 leaves the rate alone but still refreshes the animator, which isolates the upper
    // limit on its speed: 1 - (-20) = 21 is held at 9.
    rig.runner->UpgradePlayer(GateBuffType::FireRate, 0);
    EXPECT_FLOAT_EQ(anim.speed, 9);
}

TEST_F(RunnerTest, XpBuffRaisesTheXpEventAndChangesNothingElse) {
    Rig rig = BuildRunner();
    Frames(1);
    float got = 0;
    struct L {
        float* got;
        void On(float a) { *got = a; }
    } l{&got};
    // The amount is passed on to the listener unchanged. As the event is static, the subscription
    // has to end before the local listener does.
    PlayerController::OnXpUpgraded.Subscribe(&l, &L::On);
    float rate = rig.runner->fireRate;
    rig.runner->UpgradePlayer(GateBuffType::XP, 20);
    EXPECT_FLOAT_EQ(got, 20);
    EXPECT_FLOAT_EQ(rig.runner->fireRate, rate);
    EXPECT_EQ(rig.runner->gunIndex, 0);
    PlayerController::OnXpUpgraded.UnsubscribeAll(&l);
}

// Power is accepted silently, while Speed ends in the same log line as a number that is no named
// buff.
TEST_F(RunnerTest, BuffsWithoutAnEffect) {
    Rig rig = BuildRunner();
    rig.runner->UpgradePlayer(GateBuffType::Power, 5);
    EXPECT_FALSE(Log::Contains("No buff type found"));
    rig.runner->UpgradePlayer(GateBuffType::Speed, 5);
    EXPECT_TRUE(Log::Contains("No buff type found"));
    // Without this the line logged for Speed would still be in the capture, and the next check
    // would pass whatever the call did.
    Log::ClearCapture();
    rig.runner->UpgradePlayer(static_cast<GateBuffType>(17), 5);
    EXPECT_TRUE(Log::Contains("No buff type found"));
}

// ---- guns ----------------------------------------------------------------------------------------------------

TEST_F(RunnerTest, GunInitialisationActivatesTheStartingGunAndSizesTheEffects) {
    // The stored level must be in place before BuildRunner, since the runner picks its gun while
    // the rig wakes up. No frame is stepped before the checks for the same reason.
    prefs().SetInt("InitialGunLevel", 1);
    Rig rig = BuildRunner();
    EXPECT_FALSE(rig.guns[0]->activeSelf());
    EXPECT_TRUE(rig.guns[1]->activeSelf());
    EXPECT_FALSE(rig.guns[2]->activeSelf());
    EXPECT_EQ(rig.runner->currentGun.Get(), rig.guns[1]);
    // Gun 1 widens the effect by 0.1 in x and y and lengthens it by 0.5, from the rig's starting
    // scale of (1, 1, 30).
    Vec3 s = rig.effects[0]->transform().localScale();
    ExpectNear(s.x, 1.1f);
    ExpectNear(s.y, 1.1f);
    ExpectNear(s.z, 30.5f);
    EXPECT_TRUE(Log::Contains("gun1"));
}

TEST_F(RunnerTest, AStartingGunPastTheLastIsClampedWithALogLine) {
    // The rig has three guns by default, so the last valid index is 2. The clamp keeps a stored
    // level from indexing past the gun list.
    prefs().SetInt("InitialGunLevel", 5);
    Rig rig = BuildRunner();
    EXPECT_EQ(rig.runner->gunIndex, 2);
    EXPECT_TRUE(rig.guns[2]->activeSelf());
    EXPECT_TRUE(Log::Contains("Gun index 5 is past the guns of Player (3); using gun 2"));
}

TEST_F(RunnerTest, GunsAboveSevenShiftTheGunAndTheCanMount) {
    prefs().SetInt("InitialGunLevel", 8);
    // Ten guns keep both 8 and 7 inside the list, so the clamp to the last gun does not interfere
    // and the limit between the two positions can be tested.
    Rig rig = BuildRunner({.guns = 10});
    EXPECT_EQ(rig.gunParent->transform().localPosition(), Vec3(-0.43f, 0, 0));
    EXPECT_EQ(rig.mount->transform().localPosition(), Vec3(-0.43f, 1.45f, 0.4f));
    prefs().SetInt("InitialGunLevel", 7);
    // A second rig joins the first in the same world. Each Rig points to its own objects, so the
    // shifted gun parent of the first does not affect this check.
    Rig low = BuildRunner({.guns = 10});
    EXPECT_EQ(low.gunParent->transform().localPosition(), Vec3(0, 0, 0));
}

// Raising the slider's static event stands in for a filled gun bar. Each raise moves the runner up
// one gun until the last one, and a raise beyond it still sends both of the runner's events.
TEST_F(RunnerTest, TheSliderUpgradeRaisesTheGunAndStopsAtTheLast) {
    Rig rig = BuildRunner();
    Frames(1);
    std::vector<std::pair<int, bool>> raised;
    int upgrades = 0;
    struct L {
        std::vector<std::pair<int, bool>>* raised;
        int* upgrades;
        void Gun(int i, bool s) { raised->push_back({i, s}); }
        void Up() { ++*upgrades; }
    } l{&raised, &upgrades};
    PlayerController::OnGunUpgraded.Subscribe(&l, &L::Gun);
    PlayerController::OnGunUpgrade.Subscribe(&l, &L::Up);
    GunLevelSliderController::OnGunUpgraded.Raise();
    EXPECT_EQ(rig.runner->gunIndex, 1);
    EXPECT_TRUE(rig.guns[1]->activeSelf());
    EXPECT_FALSE(rig.guns[0]->activeSelf());
    // Unlike the growth in x and y, the length does not add up from gun to gun.
    ExpectNear(rig.effects[0]->transform().localScale().z, 30);  // the range is reset
    GunLevelSliderController::OnGunUpgraded.Raise();
    // This third raise finds the runner on gun 2 already. The index stays, but the event goes out
    // again with 2, and the growth for gun 2 is applied once more.
    GunLevelSliderController::OnGunUpgraded.Raise();
    EXPECT_EQ(rig.runner->gunIndex, 2);
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_EQ(raised.back(), std::make_pair(2, false));
    EXPECT_EQ(upgrades, 3);
    // The x and y growth adds up over the upgrades: 1 + 0.1 + 0.2 + 0.2.
    ExpectNear(rig.effects[0]->transform().localScale().x, 1.5f);
    PlayerController::OnGunUpgraded.UnsubscribeAll(&l);
    PlayerController::OnGunUpgrade.UnsubscribeAll(&l);
}

TEST_F(RunnerTest, ThreeInitialLevelPurchasesWithThreeGunsStopAtTheLast) {
    Rig rig = BuildRunner();
    Frames(1);
    std::vector<int> stored;
    for (int i = 0; i < 3; ++i) {
        InitialLevelUpgradeController::OnInitialLevelUpgraded.Raise();
        // The level is read after each purchase, not just at the end, to catch a stored value that
        // runs past the last gun for a while. The default of -1 tells a missing key from gun 0.
        stored.push_back(prefs().GetInt("InitialGunLevel", -1));
    }
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(rig.runner->gunIndex, 2);
    EXPECT_TRUE(rig.guns[2]->activeSelf());
}

TEST_F(RunnerTest, FireRatePurchasesLowerTheStoredRateForTheNextLevel) {
    Rig rig = BuildRunner();
    Frames(1);
    // The rate in use is kept for the last check: the purchases change the stored value, and the
    // current run goes on with the rate it already has.
    float running = rig.runner->fireRate;
    struct Step {
        int level;
        float drop;
    };
    // The drop depends on the level reached and shrinks as it rises: 0.065 at level 2, 0.05 at 3,
    // 0.035 at 4 and 0.03 at 5. Level 9 is there to show that the drop stays at 0.03 afterwards.
    for (Step s : {Step{2, 0.065f}, Step{3, 0.05f}, Step{4, 0.035f}, Step{5, 0.03f}, Step{9, 0.03f}}) {
        prefs().SetInt("FireRateLevel", s.level);  // the purchase has raised the level already
        float before = prefs().GetFloat("FireRate", 0);
        FireRateUpgradeController::OnFireRateUpgraded.Raise();
        ExpectNear(before - prefs().GetFloat("FireRate", 0), s.drop);
    }
    EXPECT_FLOAT_EQ(rig.runner->fireRate, running);
}

TEST_F(RunnerTest, TripleGateBuffBouncesTheGun) {
    Rig rig = BuildRunner();
    Frames(1);
    rig.runner->TripleGateBuff();
    // The bounce is sampled near its peak here and after 0.22 seconds in all below, when the scale
    // must be exactly 1 again so that repeated bounces do not make the gun grow.
    Seconds(0.1f);
    EXPECT_GT(rig.guns[0]->transform().localScale().x, 1.05f);
    Seconds(0.12f);
    EXPECT_FLOAT_EQ(rig.guns[0]->transform().localScale().x, 1);
}

// ---- views ---------------------------------------------------------------------------------------------------

TEST_F(RunnerTest, AFirstEverStartFollowsTheRunnerFromTheStartPanel) {
    // No Tutorial value is stored, which counts as a first start: the camera follows the runner at
    // once and the merge area is skipped.
    Rig rig = BuildRunner();
    Frames(1);
    EXPECT_EQ(rig.camera->follow.Get(), &rig.player->transform());
    EXPECT_FALSE(rig.runner->upgradeButton.Get()->activeSelf());
    EXPECT_TRUE(PanelManager::IsPanelActive<StartPanel>());
    EXPECT_EQ(shell.panels->_startingPanel.Get(), shell.start);
}

TEST_F(RunnerTest, AfterTheFirstLevelTheRunnerOpensOnTheMergeArea) {
    prefs().SetInt("Tutorial", 2);
    int ready = 0;
    struct L {
        int* ready;
        void On() { ++*ready; }
    } l{&ready};
    // The listener joins before the rig is built, so an event raised during wake-up would be
    // counted too and break the check for 0 further down.
    PlayerController::OnPlayButtonActive.Subscribe(&l, &L::On);
    Rig rig = BuildRunner();
    EXPECT_EQ(rig.camera->transform().position(), PlayerController::kMergeAreaCameraPosition);
    EXPECT_EQ(rig.camera->follow.Get(), nullptr);
    Frames(1);
    SceneObject& holder = Make("Slot");  // comes after the merge area's own first look for holders
    holder.SetTag("Holder");
    holder.AddComponent<HolderController>();
    Frames(2);
    EXPECT_EQ(ready, 0);
    // The play button is announced with a short delay after arrival: not within the first three
    // frames, but once by the time this wait is over.
    Seconds(0.1f);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(PanelManager::IsPanelActive<GamePlayPanel>());
    EXPECT_TRUE(shell.upgrade->sceneObject().activeSelf());
    // BuildRunner creates this child inactive, so finding it active means that the arrival
    // switched it on.
    EXPECT_TRUE(rig.mergeArea->transform().GetChild(0)->sceneObject().activeSelf());
    EXPECT_EQ(rig.mergeArea->GetComponent<MergeAreaController>()->holders.size(), 1u);  // rebuilt on arrival
    EXPECT_FALSE(rig.runner->upgradeButton.Get()->activeSelf());
    PlayerController::OnPlayButtonActive.UnsubscribeAll(&l);
}

TEST_F(RunnerTest, ThePlayButtonFliesToTheTrackAndTheRingButtonBack) {
    prefs().SetInt("Tutorial", 5);
    Rig rig = BuildRunner();
    // The wait lets the opening on the merge area finish, including its delayed play button,
    // before the button is pressed.
    Seconds(0.2f);
    PlayButtonController::OnPlayButtonPressed.Raise();
    // Step 5 is the one the play button completes. A later test shows that step 3 is left as it
    // is.
    EXPECT_EQ(prefs().GetInt("Tutorial", 0), 6);
    EXPECT_FALSE(shell.upgrade->sceneObject().activeSelf());
    EXPECT_FALSE(shell.gamePlay->sceneObject().activeSelf());
    EXPECT_FALSE(rig.mergeArea->transform().GetChild(0)->sceneObject().activeSelf());
    // The camera is caught in mid-flight, between 30 and 70 percent of the merge area's x, which
    // rules out a jump. After 0.35 seconds in all it has landed.
    Seconds(0.15f);
    Vec3 halfway = rig.camera->transform().position();
    EXPECT_GT(halfway.x, PlayerController::kMergeAreaCameraPosition.x * 0.3f);
    EXPECT_LT(halfway.x, PlayerController::kMergeAreaCameraPosition.x * 0.7f);
    Seconds(0.2f);
    EXPECT_TRUE(math::Approximately(rig.camera->transform().position(), PlayerController::kTrackCameraPosition));
    EXPECT_EQ(rig.camera->follow.Get(), &rig.player->transform());
    EXPECT_TRUE(PanelManager::IsPanelActive<StartPanel>());
    // The upgrade panel was hidden when the button was pressed and is back once the camera has
    // landed.
    EXPECT_TRUE(shell.upgrade->sceneObject().activeSelf());
    EXPECT_TRUE(rig.runner->upgradeButton.Get()->activeSelf());

    // The holder is added after the merge area has built its list, so the count of 1 at the end
    // can come only from a rebuild on the way back.
    SceneObject& holder = Make("Slot");
    holder.SetTag("Holder");
    holder.AddComponent<HolderController>();
    UpgradeRingsButtonController::OnUpgradeButtonPressed.Raise();
    EXPECT_FALSE(shell.start->sceneObject().activeSelf());
    // Following stops at the press, before the flight back begins, so the runner no longer sets
    // the camera's position.
    EXPECT_EQ(rig.camera->follow.Get(), nullptr);
    Seconds(0.35f);
    EXPECT_TRUE(math::Approximately(rig.camera->transform().position(), PlayerController::kMergeAreaCameraPosition));
    EXPECT_TRUE(PanelManager::IsPanelActive<GamePlayPanel>());
    EXPECT_EQ(rig.mergeArea->GetComponent<MergeAreaController>()->holders.size(), 1u);
}

TEST_F(RunnerTest, ThePlayButtonLeavesOtherTutorialStepsAlone) {
    prefs().SetInt("Tutorial", 3);
    Rig rig = BuildRunner();
    Seconds(0.2f);
    PlayButtonController::OnPlayButtonPressed.Raise();
    EXPECT_EQ(prefs().GetInt("Tutorial", 0), 3);
}

// ---- body contacts -------------------------------------------------------------------------------------------

class BodyTest : public RunnerTest {
protected:
    // Every body test begins one frame into a run, with the follower moving at 5.2. The rig is a
    // member so that the helpers below can reach the runner.
    void SetUp() override {
        rig = BuildRunner();
        StartRun();
        Frames(1);
    }
    // The tag serves as the object's name as well. At z 80 the zone is well ahead of the runner
    // for the short time these tests last, so contacts come from Touch and Leave and not from the
    // physics.
    SceneObject& Zone(const char* tag) {
        SceneObject& o = Make(tag);
        o.transform().SetPosition(Vec3(0, 0, 80));
        o.SetTag(tag);
        Trigger(o);
        return o;
    }
    // The handler is called directly, which makes the contact happen at once and without a frame.
    // The object must have a collider, as the result is dereferenced.
    void Touch(SceneObject& o) { rig.runner->OnTriggerEnter(*o.GetComponent<Collider>()); }
    void Leave(SceneObject& o) { rig.runner->OnTriggerExit(*o.GetComponent<Collider>()); }
    // The batch stays open until maxHealth and the collider list are filled, so that the obstacle
    // wakes up with them. With a parent given, the position is local to it.
    ObstacleController& Obstacle(SceneObject* parent, float health) {
        World::CreationBatch batch(world);
        SceneObject& o = Make("Obstacle", parent);
        o.transform().SetLocalPosition(Vec3(0, 0, 80));
        o.SetTag("Obstacle");
        auto& c = Trigger(o);
        auto& ob = o.AddComponent<ObstacleController>();
        ob.maxHealth = health;
        ob.colliders.emplace_back(&c);
        return ob;
    }
    Rig rig;
};

// A zone shifts the speed by 2.5, down to 2.7 or up to 7.7, and leaving it takes the shift back.
// Both zones must end at 5.2, or the change would build up over a level.
TEST_F(BodyTest, SlowAndSpeedZonesChangeTheSpeedWhileInside) {
    SceneObject& slow = Zone("Slow");
    Touch(slow);
    ExpectNear(rig.follower->followSpeed, 2.7f);
    Leave(slow);
    ExpectNear(rig.follower->followSpeed, 5.2f);
    SceneObject& fast = Zone("Speed");
    Touch(fast);
    ExpectNear(rig.follower->followSpeed, 7.7f);
    Leave(fast);
    ExpectNear(rig.follower->followSpeed, 5.2f);
}

TEST_F(BodyTest, TheLevelEndTriggerRaisesTheSpeedAndTiltsTheCamera) {
    Touch(Zone("LevelEnd"));
    // The trigger changes the shared speed value as well as the follower.
    EXPECT_FLOAT_EQ(playerSpeed->Value, 6);
    EXPECT_FLOAT_EQ(rig.follower->followSpeed, 6);
    Seconds(0.55f);
    EXPECT_NEAR(rig.camera->transform().localEulerAngles().x, 25, 1e-3f);
}

TEST_F(BodyTest, AnOrdinaryObstacleCostsOneHealthAndKnocksTheRunnerBack) {
    ObstacleController& o = Obstacle(nullptr, 1);
    // The obstacle gets a frame to start before it is touched.
    Frames(1);
    rig.follower->SetPercent(0.3f);
    Touch(o.sceneObject());
    EXPECT_FLOAT_EQ(o.currentHealth, 0);
    EXPECT_FALSE(o.colliders[0].Get()->enabled());
    EXPECT_FLOAT_EQ(rig.follower->followSpeed, 0);
    Seconds(0.35f);
    ExpectNear(o.transform().localScale().x, 0.001f);
    // By now 1.05 seconds have passed since the contact. The push is over and the speed is back,
    // yet the runner must still be behind the 0.3 where it was hit.
    Seconds(0.7f);
    EXPECT_FLOAT_EQ(rig.follower->followSpeed, 5.2f);
    EXPECT_LT(rig.follower->percent(), 0.3f);
}

TEST_F(BodyTest, AGateGivesItsBuffOnceAndShrinksAway) {
    SceneObject& gateObject = Zone("Gate");
    auto& gate = gateObject.AddComponent<NormalGateController>();
    gate.currentGateBuffType = GateBuffType::FireRate;
    // An amount of 5 takes 0.2 off the rate of 0.8. Were the second touch to count, the rate would
    // be 0.4.
    gate.BuffAmount = 5;
    Touch(gateObject);
    ExpectNear(rig.runner->fireRate, 0.6f);
    EXPECT_TRUE(gate.IsDeactivated());
    Touch(gateObject);
    ExpectNear(rig.runner->fireRate, 0.6f);
    EXPECT_TRUE(Log::Contains("Cannot get the gate buffs because it is deactivated before."));
}

TEST_F(BodyTest, AStandingWallBlockEndsTheRunOnce) {
    prefs().SetFloat("HighscoreZPos", 3);
    SceneObject& wallObject = Make("Wall");
    // The batch lives on the heap because it has to end in the middle of the test: the wall needs
    // its sign and settings before it wakes up, and the obstacles are added afterwards in batches
    // of their own.
    World::CreationBatch* batch = new World::CreationBatch(world);
    auto& wall = wallObject.AddComponent<EndGameManager>();
    SceneObject& sign = Make("Sign", &wallObject);
    sign.SetTag("Highscore");
    wall.useHighscorePost = true;
    wall.highscoreSign = Ref<SceneObject>(&sign);
    delete batch;
    // Being children of the wall sets these two apart from the ordinary obstacle: touching one
    // ends the run and leaves its health at 10 instead of costing a point.
    ObstacleController& a = Obstacle(&wallObject, 10);
    ObstacleController& b = Obstacle(&wallObject, 10);
    rig.cans[3]->GetComponent<SprayCanController>()->damageValue = 4;  // still in the queue
    int ended = 0;
    struct L {
        int* ended;
        void On() { ++*ended; }
    } l{&ended};
    PlayerController::OnGameEnded.Subscribe(&l, &L::On);
    Frames(1);
    rig.follower->SetPercent(0.05f);  // runner at z 10
    // The frame moves the runner to the new place on the track, ahead of the stored highscore of
    // 3.
    Frames(1);
    Touch(a.sceneObject());
    // The runner can meet two blocks of a wall at once, so the second contact must not raise the
    // end of the run again.
    Touch(b.sceneObject());
    EXPECT_TRUE(rig.runner->isGameEnded);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(a.currentHealth, 10);
    EXPECT_FLOAT_EQ(rig.follower->followSpeed, 0);
    EXPECT_TRUE(PanelManager::IsPanelActive<LevelCompletedPanel>());
    EXPECT_EQ(prefs().GetInt("Level", 0), 2);
    EXPECT_EQ(prefs().GetInt("Can 3", 0), 4);  // the queue's values are saved
    // The new highscore is checked after this wait, and it must match the z where the runner
    // stopped.
    Seconds(0.45f);
    ExpectNear(prefs().GetFloat("HighscoreZPos", 0), rig.player->transform().position().z);
    PlayerController::OnGameEnded.UnsubscribeAll(&l);
}

}  // namespace
