/*
 * Completes a ring purchase: after the base class's upgrade step, a new gate is created in the
 * merge area, if there is one.
 */
#include "clicker/AddRingUpgradeController.h"

#include "framework/TutorialProgress.h"
#include "merge/MergeAreaController.h"
#include "platform/canvas/Image.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "ui/PanelManager.h"
#include "ui/UpgradePanel.h"

PR_REGISTER_COMPONENT(AddRingUpgradeController);

void AddRingUpgradeController::Upgrade() {
    UpgradeButtonController::Upgrade();
    if (MergeAreaController* area = MergeAreaController::instance()) area->CreateNewGate();
    // The panel's Image is disabled only when this purchase brings the tutorial to RingsMerged.
    if (TutorialProgress::AdvanceByRingPurchase(world()) == TutorialStep::RingsMerged)
        if (UpgradePanel* panel = PanelManager::GetPanel<UpgradePanel>())
            if (auto* image = panel->sceneObject().GetComponent<platform::Image>()) image->SetEnabled(false);
}
