#pragma once
// What the ball clicker's two purchase buttons share: they follow the wallet and the clicker's own purchases, are
// offered only while their action can happen, and charge only for an action that did happen.
#include "ui/UpgradeButtonController.h"

class MergeClickerGameController;

class BallUpgradeButtonController : public UpgradeButtonController {
protected:
    void OnEnable() override;
    void OnDisable() override;
    void Upgrade() override;
    void CheckAvailability() override;

    // Whether the action can happen now, and doing it (false: nothing happened, nothing is charged).
    virtual bool CanAct(MergeClickerGameController& game) const = 0;
    virtual bool Act(MergeClickerGameController& game) = 0;
};
