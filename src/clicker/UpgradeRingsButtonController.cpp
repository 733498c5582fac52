/*
 * Turns the click action registered with the UI into a raise of OnUpgradeButtonPressed; the button
 * reference is exposed as a field but not used here.
 */
#include "clicker/UpgradeRingsButtonController.h"

#include "platform/canvas/Button.h"
#include "platform/canvas/UiActionRegistry.h"
#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(UpgradeRingsButtonController);
PR_REGISTER_UI_ACTION(UpgradeRingsButtonController, OnUpgradeButtonClicked);

void UpgradeRingsButtonController::Fields(platform::FieldVisitor& f) { f("upgradeButton", upgradeButton); }

void UpgradeRingsButtonController::OnUpgradeButtonClicked() { OnUpgradeButtonPressed.Raise(); }
