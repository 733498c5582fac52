#pragma once
#include "platform/core/Event.h"

// Events that the game modes raise and the UI shell listens to. The modes' classes publish them under their own
// names (PlayerController::OnPlayButtonActive, IdlePlayerController::OnIdlePlayerActive) as references to these, so
// the shell does not depend on the modes built on top of it.
struct ModeSignals {
    // The runner's merge-area view is ready: the play button may show.
    static inline platform::Event<> OnPlayButtonActive;
    // The idle mode's player is active: the gameplay panel shows its joystick.
    static inline platform::Event<> OnIdlePlayerActive;
};
