/*
 * Runs the base class's upgrade step, then adds one to the stored income level. A missing entry
 * counts as 0, so the first purchase stores 1.
 */
#include "ui/IncomeUpgradeController.h"

#include "framework/Data.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

PR_REGISTER_COMPONENT(IncomeUpgradeController);

void IncomeUpgradeController::Upgrade() {
    UpgradeButtonController::Upgrade();
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    prefs.SetInt(Data::Income, prefs.GetInt(Data::Income, 0) + 1);  // reaches storage with the next save
}
