#include "ball_clicker/MergeBallUpgradeButtonController.h"

#include "ball_clicker/MergeClickerGameController.h"
#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "platform/canvas/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

PR_REGISTER_COMPONENT(MergeBallUpgradeButtonController);

void MergeBallUpgradeButtonController::OnEnable() {
    UpgradeButtonController::OnEnable();
    MergeClickerGameController::OnUpgradeButtonPressedCompleted.Subscribe(
        this, &MergeBallUpgradeButtonController::CheckAvailability);
    GameController::OnTotalMoneyChanged.Subscribe(this, &MergeBallUpgradeButtonController::CheckAvailability);
}

void MergeBallUpgradeButtonController::OnDisable() {
    UpgradeButtonController::OnDisable();
    MergeClickerGameController::OnUpgradeButtonPressedCompleted.Unsubscribe(
        this, &MergeBallUpgradeButtonController::CheckAvailability);
    GameController::OnTotalMoneyChanged.Unsubscribe(this, &MergeBallUpgradeButtonController::CheckAvailability);
}

void MergeBallUpgradeButtonController::Upgrade() {
    // Paid only for what is done: a press the check would not offer now (wallet short, MAX, no pair below level five,
    // no ball clicker in the scene) costs nothing.
    CheckAvailability();
    if (!button || !button->interactable()) {
        platform::Log::Warning("MergeBallUpgradeButtonController on \"" + sceneObject().name() +
                               "\": not offered now; nothing bought");
        return;
    }
    MergeClickerGameController* game = MergeClickerGameController::instance();
    if (!game->MergeBalls()) {
        CheckAvailability();
        return;
    }
    UpgradeButtonController::Upgrade();
}

void MergeBallUpgradeButtonController::CheckAvailability() {
    if (!upgradeVar) {
        UpgradeButtonController::CheckAvailability();  // reports and greys out
        return;
    }
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    const float wallet = prefs.GetFloat(Data::TotalCurrency, 0);
    const int level = prefs.GetInt(upgradeVar->UpgradeName + Data::Level, 1);
    if (upgradeVar->UpgradeMaxLevel != -1 && upgradeVar->UpgradeMaxLevel < level) {
        MaxButton();
        return;
    }
    currentUpgradePrice = upgradeVar->PriceAtLevel(level);
    MergeClickerGameController* game = MergeClickerGameController::instance();
    if (wallet >= currentUpgradePrice && game && game->CanMerge())
        EnableButton();
    else
        DisableButton();
}
