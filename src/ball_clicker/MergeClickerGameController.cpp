/*
 * Keeps the board of the ball clicker: ballsInGame holds the balls by level, oldest first, and
 * availablePositions is a stack of free slots. CreateBall takes a slot from the stack's end, and a
 * merge gives two back before its new ball takes one. Both raise OnUpgradeButtonPressedCompleted,
 * so that the purchase buttons check again. A tap doubles the speed of the hopping balls for a
 * while through the SpeedUp routine.
 */
#include "ball_clicker/MergeClickerGameController.h"

#include "framework/AudioEvent.h"
#include "framework/TovikExtensions.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"

PR_REGISTER_COMPONENT(MergeClickerGameController);

using platform::Vec3;
using BallLevels = BallController::BallLevels;

void MergeClickerGameController::Fields(platform::FieldVisitor& f) {
    GameController::Fields(f);
    f("ballPrefab", ballPrefab);
    f("gameSpeed", gameSpeed);
    f("screenPressedSound", screenPressedSound);
}

void MergeClickerGameController::Awake() {
    GameController::Awake();
    if (!registered()) return;
    instance_ = platform::Ref<MergeClickerGameController>(this);
    // One empty list per level, so a level's number can index it directly; before this the merge
    // and count methods see no lists and report nothing.
    ballsInGame.assign(BallController::kLevelCount, {});
    availablePositions.clear();
    // Pushed from the right, so the first ball takes the leftmost slot.
    for (float x : {2.5f, 2.0f, 1.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -1.5f, -2.0f})
        availablePositions.push_back(Vec3(x, 0.5f, 0));
}

// The coordinates matter only above level one, as the point from which a merged ball glides to its
// slot; a level-one ball appears on the slot itself. A null return means that no slot was used up
// and nothing was added to the lists.
platform::SceneObject* MergeClickerGameController::CreateBall(BallLevels ballLevel, float xPos, float yPos,
                                                              float zPos) {
    const int level = static_cast<int>(ballLevel);
    if (level < 0 || level >= BallController::kLevelCount) {
        platform::Log::Error("CreateBall: there is no ball level " + std::to_string(level) + "; no ball made");
        return nullptr;
    }
    if (!CanAddBall()) {
        platform::Log::Error("CreateBall: every slot is taken; no ball made");
        return nullptr;
    }
    if (!ballPrefab) {
        platform::Log::Error("MergeClickerGameController on \"" + sceneObject().name() +
                             "\": ballPrefab is not set; no ball made");
        return nullptr;
    }
    const Vec3 slot = availablePositions.back();
    const Vec3 at = ballLevel == BallLevels::one ? slot : Vec3(xPos, yPos, zPos);
    platform::SceneObject* ball = platform::Instantiate(world(), *ballPrefab, at, platform::Quat(1, 0, 0, 0));
    BallController* controller = ball ? ball->GetComponent<BallController>() : nullptr;
    if (!controller) {
        platform::Log::Error("CreateBall: the ball template \"" + ballPrefab->name() +
                             (ball ? "\" has no BallController" : "\" could not be made") + "; no ball made");
        if (ball) world().DestroyImmediate(*ball);
        return nullptr;
    }
    // The slot is taken only now, after every check has passed, so a failed creation does not lose
    // it.
    availablePositions.pop_back();
    ballsInGame[level].emplace_back(ball);
    // The ball is given its slot and not its spawn point, because it later hops there and
    // MergeBalls hands that position back as free.
    controller->BallCreated(slot, ballLevel);
    if (ballLevel == BallLevels::one) {
        controller->StartBallMovement(gameSpeed);
    } else {
        // The ball may be destroyed during the glide, so the callback looks it up again before
        // starting the hop.
        platform::Ref<BallController> moved(controller);
        platform::Tweens::Move(ball->transform(), slot, kMoveTime)
            .SetEase(platform::Ease::Linear)
            .OnComplete([this, moved] {
                if (BallController* b = moved.Get()) b->StartBallMovement(gameSpeed);
            });
    }
    OnUpgradeButtonPressedCompleted.Raise();
    return ball;
}

// The top level is left out, as its balls have no next level to become.
bool MergeClickerGameController::CanMerge() const {
    for (int level = 0; level + 1 < static_cast<int>(ballsInGame.size()); ++level)
        if (ballsInGame[level].size() > 1) return true;
    return false;
}

// Takes the first level with a pair, counting up from one: with one ball of level one and three of
// level two, the two oldest twos become a three and one two stays. True means that the merge has
// begun; the new ball comes when the glide ends.
bool MergeClickerGameController::MergeBalls() {
    platform::Ref<platform::SceneObject> first, second;
    int level = -1;
    for (int l = 0; l + 1 < static_cast<int>(ballsInGame.size()); ++l) {
        auto& list = ballsInGame[l];
        if (list.size() < 2) continue;
        first = list[0];
        second = list[1];
        // Removed at once, so another press during the glide cannot pick the same balls.
        list.erase(list.begin(), list.begin() + 2);
        level = l;
        break;
    }
    if (level < 0) {
        platform::Log::Warning("MergeBalls: no level below five holds two balls; nothing merged");
        return false;
    }
    BallController* ball1 = first ? first->GetComponent<BallController>() : nullptr;
    BallController* ball2 = second ? second->GetComponent<BallController>() : nullptr;
    if (!ball1 || !ball2) {  // a ball destroyed from outside: put back what is left, lose no slot
        platform::Log::Error("MergeBalls: a ball of level " +
                             std::string(BallController::LevelName(BallLevels(level))) + " is gone; nothing merged");
        // At least one of the two is gone, so at most one is put back, at the front where the
        // oldest belongs.
        for (BallController* b : {ball1, ball2})
            if (b)
                ballsInGame[level].insert(ballsInGame[level].begin(),
                                          platform::Ref<platform::SceneObject>(&b->sceneObject()));
        return false;
    }
    for (BallController* b : {ball1, ball2}) {
        b->StopBallMovement();
        platform::Tweens::Kill(b->transform());  // a ball still gliding to its slot stops there
    }
    // Read now and captured by value, because the balls may no longer exist when the callback
    // needs their slots.
    const Vec3 slot1 = ball1->GetBallMovementPos(), slot2 = ball2->GetBallMovementPos();
    platform::Tweens::Move(ball1->transform(), kMergePoint, kMoveTime).SetEase(platform::Ease::Linear);
    platform::Ref<BallController> r1(ball1), r2(ball2);
    // Both glides take the same time, and only this one carries the callback, so the merge is
    // completed once.
    platform::Tweens::Move(ball2->transform(), kMergePoint, kMoveTime)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this, r1, r2, slot1, slot2, level] {
            // The slots are freed before CreateBall, so it finds room even on a full board. It
            // takes the last one pushed: after merging balls from x -2.0 and -1.5, the new ball
            // goes to -1.5 and -2.0 is the next free slot.
            availablePositions.push_back(slot1);
            availablePositions.push_back(slot2);
            if (BallController* b = r1.Get()) b->DestroyBall();
            if (BallController* b = r2.Get()) b->DestroyBall();
            CreateBall(BallLevels(level + 1), kMergePoint.x, kMergePoint.y, kMergePoint.z);
            // CreateBall raises this only on success; raising it here also tells the buttons about
            // the freed slots when no ball could be made.
            OnUpgradeButtonPressedCompleted.Raise();
        });
    return true;
}

void MergeClickerGameController::OnScreenPressed() {
    TovikExtensions::VX_Print("Screen Pressed");
    // A tap during a speed-up starts the wait afresh. If the old routine kept running, it would
    // slow the balls down before the new one was over.
    if (screenPressedCoroutine.valid()) {
        StopRoutine(screenPressedCoroutine);
        screenPressedCoroutine = {};
    }
    screenPressedCoroutine = StartRoutine(SpeedUp());
    if (screenPressedSound) screenPressedSound->Play(audioSource.Get(), this);
}

platform::Routine MergeClickerGameController::SpeedUp() {
    SetHopSpeed(true);
    co_await platform::WaitForSeconds(kSpeedUpTime);
    SetHopSpeed(false);
    // The routine has done its work, so the next tap finds no handle to stop.
    screenPressedCoroutine = {};
}

// Reaches the balls listed at this moment. One that starts to hop during the wait keeps its normal
// speed until the next tap.
void MergeClickerGameController::SetHopSpeed(bool fast) {
    for (const auto& list : ballsInGame)
        for (const auto& ref : list)
            if (ref)
                if (auto* b = ref->GetComponent<BallController>()) fast ? b->IncreaseSpeed() : b->DecreseSpeed();
}

// Entries whose ball has been destroyed are not counted, so the result can be lower than the
// list's size.
int MergeClickerGameController::BallCount(BallLevels level) const {
    const int l = static_cast<int>(level);
    if (l < 0 || l >= static_cast<int>(ballsInGame.size())) return 0;
    int n = 0;
    for (const auto& ref : ballsInGame[l]) n += ref ? 1 : 0;
    return n;
}
