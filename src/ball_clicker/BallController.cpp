/*
 * Dresses a ball for its level and runs its hop. BallCreated must come before StartBallMovement,
 * because it stores the slot that the hop uses as its start and end. The hop lives in
 * ballMovement, through which it is later sped up, slowed down or stopped.
 */
#include "ball_clicker/BallController.h"

#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/render/MeshRenderer.h"

PR_REGISTER_COMPONENT(BallController);

namespace {
constexpr float kJumpHeight = 2;
}

void BallController::Fields(platform::FieldVisitor& f) {
    f("ballLevel", ballLevel);
    f("ballLevelText", ballLevelText);
    f("ballMaterials", ballMaterials);
    f("ballSizes", ballSizes);
}

// A value outside the five levels gives "?" instead of reading past the table.
const char* BallController::LevelName(BallLevels level) {
    static const char* const names[kLevelCount] = {"one", "two", "three", "four", "five"};
    const int i = static_cast<int>(level);
    return i >= 0 && i < kLevelCount ? names[i] : "?";
}

// Receives the slot the ball belongs to, which need not be where it stands now: a merged ball is
// still at the merge point. Missing parts are logged and skipped, so the ball stays playable with
// the template's look.
void BallController::BallCreated(const platform::Vec3& creationPos, BallLevels level) {
    ballLevel = level;
    movementStartPos = creationPos;
    const int index = static_cast<int>(level);
    const std::string who = "BallController on \"" + sceneObject().name() + "\"";

    auto* renderer = sceneObject().GetComponent<platform::MeshRenderer>();
    if (!renderer) {
        platform::Log::Error(who + ": the ball has no MeshRenderer; it keeps the template's look");
    } else if (index >= static_cast<int>(ballMaterials.size()) || !ballMaterials[index]) {
        platform::Log::Error(who + ": no material for level " + LevelName(level) + " (" +
                             std::to_string(ballMaterials.size()) + " materials); it keeps the template's material");
    } else {
        renderer->SetSharedMaterial(ballMaterials[index], 0);
    }

    if (index < static_cast<int>(ballSizes.size()) && ballSizes[index] > 0)
        transform().SetLocalScale(platform::Vec3(ballSizes[index]));

    if (ballLevelText)
        ballLevelText->SetText(LevelName(level));
    else
        platform::Log::Error(who + ": ballLevelText is not set; the ball shows no level word");
}

void BallController::StartBallMovement(float speed) {
    // Ends a hop already running, so two endless tweens never pull at the same transform.
    StopBallMovement();
    // Start and end are the slot itself, so the ball hops in place. The hop's own arc gives the rise and fall; an
    // eased clock on top of it would hang at the top and snap off the ground.
    ballMovement = platform::Tweens::Jump(transform(), movementStartPos, kJumpHeight, 1, speed)
                       .SetSpeedBased()
                       .SetEase(platform::Ease::Linear)
                       .SetLoops(-1);
}

// The handle is emptied as well, so later speed changes find no hop to act on.
void BallController::StopBallMovement() {
    if (ballMovement) ballMovement.Kill();
    ballMovement = platform::Tween();
}

// Sets the time scale instead of multiplying it, so repeated taps stay at double speed. A ball
// still gliding to its slot has no hop yet and is left as it is.
void BallController::IncreaseSpeed() {
    if (ballMovement) ballMovement.SetTimeScale(2);
}

void BallController::DecreseSpeed() {
    if (ballMovement) ballMovement.SetTimeScale(1);
}

void BallController::DestroyBall() { world().Destroy(sceneObject()); }
