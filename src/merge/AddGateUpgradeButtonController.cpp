#include "merge/AddGateUpgradeButtonController.h"

#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "merge/MergeAreaController.h"
#include "merge/MergeGateController.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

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
    if (MergeAreaController* area = MergeAreaController::instance()) area->CreateNewGate();
    UpgradeButtonController::Upgrade();
}

void AddGateUpgradeButtonController::CheckAvailability() {
    if (!upgradeVar) {
        UpgradeButtonController::CheckAvailability();  // reports and greys out
        return;
    }
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    const float wallet = Data::GetWallet(prefs);
    const int level = Data::GetUpgradeLevel(prefs, upgradeVar->UpgradeName);
    if (upgradeVar->UpgradeMaxLevel != -1 && upgradeVar->UpgradeMaxLevel < level) {
        MaxButton();
        return;
    }
    currentUpgradePrice = upgradeVar->PriceAtLevel(level);
    MergeAreaController* area = MergeAreaController::instance();
    if (wallet >= currentUpgradePrice && area && area->IsMergeAreaEmpty()) EnableButton();
    else DisableButton();
}
