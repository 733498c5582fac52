#pragma once
#include "platform/core/Event.h"
#include "ui/UpgradeButtonController.h"

// Buys an upgrade of the starting gun; the runner applies it when OnInitialLevelUpgraded is raised.
class InitialLevelUpgradeController : public UpgradeButtonController {
    PR_COMPONENT(InitialLevelUpgradeController)

public:
    static inline platform::Event<> OnInitialLevelUpgraded;

protected:
    void Upgrade() override;
};
