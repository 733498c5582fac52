/*
 * Runs the base class's upgrade first, then tells the listeners about it.
 */
#include "ui/FireRateUpgradeController.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(FireRateUpgradeController);

void FireRateUpgradeController::Upgrade() {
    UpgradeButtonController::Upgrade();
    OnFireRateUpgraded.Raise();
}
