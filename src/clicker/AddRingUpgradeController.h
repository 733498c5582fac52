#pragma once
// Sells a ring for the merge area and moves the tutorial on.
#include "ui/UpgradeButtonController.h"

class AddRingUpgradeController : public UpgradeButtonController {
    PR_COMPONENT(AddRingUpgradeController)

public:
    void Upgrade() override;
    TutorialPanel::Purchase TutorialPurchase() const override { return TutorialPanel::Purchase::Ring; }
};
