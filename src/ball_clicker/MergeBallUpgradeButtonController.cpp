/*
 * Ties the shared purchase button to merging: CanMerge decides whether it is offered, and a false
 * from MergeBalls leaves the press uncharged.
 */
#include "ball_clicker/MergeBallUpgradeButtonController.h"

#include "ball_clicker/MergeClickerGameController.h"
#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(MergeBallUpgradeButtonController);

bool MergeBallUpgradeButtonController::CanAct(MergeClickerGameController& game) const { return game.CanMerge(); }

bool MergeBallUpgradeButtonController::Act(MergeClickerGameController& game) { return game.MergeBalls(); }
