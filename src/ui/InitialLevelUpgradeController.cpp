/*
 * Runs the base upgrade step first, then raises an event for its listeners.
 */
#include "ui/InitialLevelUpgradeController.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(InitialLevelUpgradeController);

void InitialLevelUpgradeController::Upgrade() {
    UpgradeButtonController::Upgrade();
    OnInitialLevelUpgraded.Raise();
}
