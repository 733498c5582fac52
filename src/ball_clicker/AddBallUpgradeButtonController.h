#pragma once
// Sells one ball of level one onto the next free slot; offered only while a slot is free.
#include "ball_clicker/BallUpgradeButtonController.h"

class AddBallUpgradeButtonController : public BallUpgradeButtonController {
    PR_COMPONENT(AddBallUpgradeButtonController)

protected:
    bool CanAct(MergeClickerGameController& game) const override;
    bool Act(MergeClickerGameController& game) override;
};
