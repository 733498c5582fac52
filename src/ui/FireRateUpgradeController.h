#pragma once
#include "platform/core/Event.h"
#include "ui/UpgradeButtonController.h"

// Buys an upgrade of the fire rate; the runner applies it when OnFireRateUpgraded is raised.
class FireRateUpgradeController : public UpgradeButtonController {
    PR_COMPONENT(FireRateUpgradeController)

public:
    static inline platform::Event<> OnFireRateUpgraded;

protected:
    void Upgrade() override;
};
