#pragma once
#include "ui/UpgradeButtonController.h"

// Buys an income upgrade: each purchase raises "Income", which the money pickups read as a bonus.
class IncomeUpgradeController : public UpgradeButtonController {
    PR_COMPONENT(IncomeUpgradeController)

protected:
    void Upgrade() override;
};
