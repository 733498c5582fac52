/*
 * Ties the shared purchase button to ball creation: a null result from CreateBall becomes false,
 * so a press that made no ball is not charged.
 */
#include "ball_clicker/AddBallUpgradeButtonController.h"

#include "ball_clicker/MergeClickerGameController.h"
#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(AddBallUpgradeButtonController);

bool AddBallUpgradeButtonController::CanAct(MergeClickerGameController& game) const { return game.CanAddBall(); }

bool AddBallUpgradeButtonController::Act(MergeClickerGameController& game) { return game.CreateBall(BallController::BallLevels::one) != nullptr; }
