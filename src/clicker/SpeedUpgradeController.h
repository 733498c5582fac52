#pragma once
// Sells ring speed; kept off at the first tutorial step.
#include "platform/core/Event.h"
#include "ui/UpgradeButtonController.h"

class SpeedUpgradeController : public UpgradeButtonController {
    PR_COMPONENT(SpeedUpgradeController)

public:
    static inline platform::Event<> OnSpeedUpgraded;

    void Upgrade() override;
    void CheckAvailability() override;
    TutorialPanel::Purchase TutorialPurchase() const override { return TutorialPanel::Purchase::Speed; }
};
