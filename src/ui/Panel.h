#pragma once
#include "platform/core/Component.h"

// Base of every full-screen panel. The panel manager calls Initialize once per scene before anything is shown;
// Show and Hide switch the panel's own scene object on and off, and overrides add their events after the base step.
class Panel : public platform::Component {
    PR_COMPONENT(Panel)

public:
    // Bit set by which overlays and buttons say on which of the four main panels they appear.
    enum SidePanels : int {
        startPanel = 1,
        gamePlayPanel = 2,
        levelCompletedPanel = 4,
        gameOverPanel = 8,
    };

    virtual void Initialize() = 0;
    virtual void Hide();
    virtual void Show();
    // Shown again by going back through the panel history (closing the settings over it): the panel comes back as it
    // was. By default that is a Show; a panel whose Show counts something restores itself instead.
    virtual void Restore() { Show(); }

    // Whether `panelSelection` and `flags` share a bit.
    static bool isSelected(int panelSelection, int flags) { return (panelSelection & flags) != 0; }
};
