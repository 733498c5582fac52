#pragma once
#include "platform/core/Event.h"

// Events that the game modes raise and the UI shell listens to, or that one mode raises for another beside it. The
// raising classes publish them under their own names (PlayerController::OnPlayButtonActive,
// IdlePlayerController::OnIdlePlayerActive, UpgradeRingsButtonController::OnUpgradeButtonPressed) as references to
// these, so that no module depends on one built on top of it or beside it.
struct ModeSignals {
    // The runner's merge-area view is ready: the play button may show.
    static inline platform::Event<> OnPlayButtonActive;
    // The idle mode's player is active: the gameplay panel shows its joystick.
    static inline platform::Event<> OnIdlePlayerActive;
    // The fill scene is opened (its button in the clicker): the runner flies the camera to the merge area, and the
    // ring spline, the rings and the conveyor start.
    static inline platform::Event<> OnFillSceneOpened;
};
