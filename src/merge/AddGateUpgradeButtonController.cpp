/*
 * Sells a ring into the merge area and works out the offer again whenever a ring is placed or the
 * total money changes. The two extra subscriptions made in OnEnable are undone in OnDisable, so
 * both must list the same events.
 */
#include "merge/AddGateUpgradeButtonController.h"

#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "merge/MergeAreaController.h"
#include "merge/MergeGateController.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

PR_REGISTER_COMPONENT(AddGateUpgradeButtonController);

void AddGateUpgradeButtonController::OnEnable() {
    UpgradeButtonController::OnEnable();
    MergeGateController::OnGateObjectPlaced.Subscribe(this, &AddGateUpgradeButtonController::CheckAvailability);
    GameController::OnTotalMoneyChanged.Subscribe(this, &AddGateUpgradeButtonController::CheckAvailability);
}

void AddGateUpgradeButtonController::OnDisable() {
    UpgradeButtonController::OnDisable();
    MergeGateController::OnGateObjectPlaced.Unsubscribe(this, &AddGateUpgradeButtonController::CheckAvailability);
    GameController::OnTotalMoneyChanged.Unsubscribe(this, &AddGateUpgradeButtonController::CheckAvailability);
}

void AddGateUpgradeButtonController::Upgrade() {
    // The new ring takes its holder before CreateNewGate returns, so the base step runs with that
    // slot already counted as taken.
    if (MergeAreaController* area = MergeAreaController::instance()) area->CreateNewGate();
    UpgradeButtonController::Upgrade();
}

void AddGateUpgradeButtonController::CheckAvailability() {
    MergeAreaController* area = MergeAreaController::instance();
    // A scene without a merge area withdraws the offer too.
    OfferIf(area && area->IsMergeAreaEmpty());  // a bought object needs a free slot
}
