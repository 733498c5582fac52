#pragma once
// Merges the two oldest balls of the lowest level that has a pair; offered only while such a pair exists.
#include "ball_clicker/BallUpgradeButtonController.h"

class MergeBallUpgradeButtonController : public BallUpgradeButtonController {
    PR_COMPONENT(MergeBallUpgradeButtonController)

protected:
    bool CanAct(MergeClickerGameController& game) const override;
    bool Act(MergeClickerGameController& game) override;
};
