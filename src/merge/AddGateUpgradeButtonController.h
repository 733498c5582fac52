#pragma once
// Sells a new first-version ring for the merge area; offered only while a slot of the merge area is free.
#include "ui/UpgradeButtonController.h"

class AddGateUpgradeButtonController : public UpgradeButtonController {
    PR_COMPONENT(AddGateUpgradeButtonController)

public:
    void OnEnable() override;
    void OnDisable() override;
    void Upgrade() override;
    void CheckAvailability() override;
};
