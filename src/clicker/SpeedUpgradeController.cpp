#include "clicker/SpeedUpgradeController.h"

#include "framework/Data.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/TutorialPanel.h"

PR_REGISTER_COMPONENT(SpeedUpgradeController);

void SpeedUpgradeController::Upgrade() {
    UpgradeButtonController::Upgrade();
    OnSpeedUpgraded.Raise();
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    const int step = prefs.GetInt(Data::Tutorial, 0);
    if (step <= 3)
        if (TutorialPanel* tutorial = TutorialPanel::instance()) tutorial->speedButtonPressed = true;
    if (step == 4) {
        prefs.SetInt(Data::Tutorial, 5);
        if (TutorialPanel* tutorial = TutorialPanel::instance()) tutorial->PlayButton();
    }
}

void SpeedUpgradeController::CheckAvailability() {
    UpgradeButtonController::CheckAvailability();
    if (platform::Prefs::Of(world()).GetInt(Data::Tutorial, 0) == 1) DisableButton();
}
