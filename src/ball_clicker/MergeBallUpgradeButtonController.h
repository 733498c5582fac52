#pragma once
// Merges the two oldest balls of the lowest level that has a pair; offered only while such a pair exists.
#include "ui/UpgradeButtonController.h"

class MergeBallUpgradeButtonController : public UpgradeButtonController {
    PR_COMPONENT(MergeBallUpgradeButtonController)

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Upgrade() override;
    void CheckAvailability() override;
};
