#pragma once
// Sells one ball of level one onto the next free slot; offered only while a slot is free.
#include "ui/UpgradeButtonController.h"

class AddBallUpgradeButtonController : public UpgradeButtonController {
    PR_COMPONENT(AddBallUpgradeButtonController)

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Upgrade() override;
    void CheckAvailability() override;
};
