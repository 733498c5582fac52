/*
 * Counts taps and completes the level when the count equals the set number, so later taps do not
 * complete it again.
 */
#include "TapModeController.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(TapModeController);

void TapModeController::Fields(platform::FieldVisitor& f) {
    GameController::Fields(f);
    f("tapsToWin", tapsToWin);
}

void TapModeController::Tap() {
    if (++taps == tapsToWin) LevelCompleted();
}
