#include "ball_clicker/AddBallUpgradeButtonController.h"

#include "ball_clicker/MergeClickerGameController.h"
#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "platform/canvas/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

PR_REGISTER_COMPONENT(AddBallUpgradeButtonController);

void AddBallUpgradeButtonController::OnEnable() {
    UpgradeButtonController::OnEnable();
    MergeClickerGameController::OnUpgradeButtonPressedCompleted.Subscribe(
        this, &AddBallUpgradeButtonController::CheckAvailability);
    GameController::OnTotalMoneyChanged.Subscribe(this, &AddBallUpgradeButtonController::CheckAvailability);
}

void AddBallUpgradeButtonController::OnDisable() {
    UpgradeButtonController::OnDisable();
    MergeClickerGameController::OnUpgradeButtonPressedCompleted.Unsubscribe(
        this, &AddBallUpgradeButtonController::CheckAvailability);
    GameController::OnTotalMoneyChanged.Unsubscribe(this, &AddBallUpgradeButtonController::CheckAvailability);
}

void AddBallUpgradeButtonController::Upgrade() {
    // Paid only for what is done: a press the check would not offer now (wallet short, MAX, no free slot, no ball
    // clicker in the scene) costs nothing.
    CheckAvailability();
    if (!button || !button->interactable()) {
        platform::Log::Warning("AddBallUpgradeButtonController on \"" + sceneObject().name() +
                               "\": not offered now; nothing bought");
        return;
    }
    MergeClickerGameController* game = MergeClickerGameController::instance();
    if (!game->CreateBall(BallController::BallLevels::one)) {
        CheckAvailability();
        return;
    }
    UpgradeButtonController::Upgrade();
}

void AddBallUpgradeButtonController::CheckAvailability() {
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
    if (wallet >= currentUpgradePrice && game && game->CanAddBall())
        EnableButton();
    else
        DisableButton();
}
