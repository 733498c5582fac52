/*
 * Keeps a purchase button in line with the wallet and the board, and puts the action before the
 * payment. While enabled, it runs CheckAvailability again after money changes and completed
 * clicker actions. Upgrade repeats that check, tries Act and goes on to the base class's Upgrade
 * only if Act succeeded.
 */
#include "ball_clicker/BallUpgradeButtonController.h"

#include "ball_clicker/MergeClickerGameController.h"
#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "platform/canvas/Button.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

void BallUpgradeButtonController::OnEnable() {
    UpgradeButtonController::OnEnable();
    MergeClickerGameController::OnUpgradeButtonPressedCompleted.Subscribe(
        this, &BallUpgradeButtonController::CheckAvailability);
    GameController::OnTotalMoneyChanged.Subscribe(this, &BallUpgradeButtonController::CheckAvailability);
}

void BallUpgradeButtonController::OnDisable() {
    UpgradeButtonController::OnDisable();
    MergeClickerGameController::OnUpgradeButtonPressedCompleted.Unsubscribe(
        this, &BallUpgradeButtonController::CheckAvailability);
    GameController::OnTotalMoneyChanged.Unsubscribe(this, &BallUpgradeButtonController::CheckAvailability);
}

void BallUpgradeButtonController::Upgrade() {
    // A press the check would not offer now (wallet short, MAX, nothing to act on, no ball clicker) costs nothing.
    CheckAvailability();
    if (!button || !button->interactable()) {
        platform::Log::Warning(std::string(ClassName()) + " on \"" + sceneObject().name() +
                               "\": not offered now; nothing bought");
        return;
    }
    // The dereference relies on the check just made, which enables the button only when a
    // controller exists. If the action fails, the button is refreshed and the method returns
    // before any charge.
    if (!Act(*MergeClickerGameController::instance())) {
        CheckAvailability();
        return;
    }
    UpgradeButtonController::Upgrade();
}

void BallUpgradeButtonController::CheckAvailability() {
    if (!upgradeVar) {
        UpgradeButtonController::CheckAvailability();  // reports and greys out
        return;
    }
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    const float wallet = prefs.GetFloat(Data::TotalCurrency, 0);
    // A level never saved counts as 1.
    const int level = prefs.GetInt(upgradeVar->UpgradeName + Data::Level, 1);
    // A maximum of -1 means no limit. With a maximum of 5, level 5 can still be bought from and
    // level 6 shows MAX.
    if (upgradeVar->UpgradeMaxLevel != -1 && upgradeVar->UpgradeMaxLevel < level) {
        MaxButton();
        return;
    }
    currentUpgradePrice = upgradeVar->PriceAtLevel(level);
    MergeClickerGameController* game = MergeClickerGameController::instance();
    // Money alone is not enough: CanAct also keeps the button off while the board has no free slot
    // or no pair.
    if (wallet >= currentUpgradePrice && game && CanAct(*game))
        EnableButton();
    else
        DisableButton();
}
