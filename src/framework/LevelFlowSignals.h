#pragma once
#include "platform/core/Event.h"

// What the panel stack tells the level flow. The panels publish these under their own names
// (LevelCompletedPanel::OnNextLevelButtonPressed, PanelManager::OnPanelsInitialized, GamePlayPanel::OnLevelRestart,
// GameOverPanel::OnRestartButtonPressed) as references to these, so the level flow does not depend on the panels.
struct LevelFlowSignals {
    // The completion panel's next button.
    static inline platform::Event<> OnNextLevelButtonPressed;
    // The panel manager has shown its first panel.
    static inline platform::Event<> OnPanelsInitialized;
    // The gameplay panel's retry.
    static inline platform::Event<> OnLevelRestart;
    // The game-over panel's restart.
    static inline platform::Event<> OnRestartButtonPressed;
};
