/*
 * Adds tutorial steps to the shared upgrade button: a purchase runs the base sale, raises its
 * event, and may then flag the tutorial panel and move the tutorial on.
 */
#include "clicker/SpeedUpgradeController.h"

#include "framework/TutorialProgress.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "ui/TutorialPanel.h"

PR_REGISTER_COMPONENT(SpeedUpgradeController);

void SpeedUpgradeController::Upgrade() {
    UpgradeButtonController::Upgrade();
    OnSpeedUpgraded.Raise();
    // Read once, so both tests below see the step from before Set moves it on.
    const TutorialStep step = TutorialProgress::Read(world());
    if (step <= TutorialStep::RingsMerged)
        if (TutorialPanel* tutorial = TutorialPanel::instance()) {
            tutorial->speedButtonPressed = true;
            CheckAvailability();  // the tutorial holds a second speed step
        }
    if (step == TutorialStep::RingPlaced) {
        TutorialProgress::Set(world(), TutorialStep::SpeedBought);
        if (TutorialPanel* tutorial = TutorialPanel::instance()) tutorial->PlayButton();
    }
}

// The base check runs first, because DisableButton has to override its result at this step.
void SpeedUpgradeController::CheckAvailability() {
    UpgradeButtonController::CheckAvailability();
    if (TutorialProgress::Read(world()) == TutorialStep::LevelCompleted) DisableButton();
}
