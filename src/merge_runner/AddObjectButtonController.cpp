/*
 * Sells merge objects for as long as the merge area has room. Three events lead to the same check:
 * a change of money, the area becoming ready, and an object being placed. That check passes the
 * area's state to the base button, which handles the offer. A press tests the area again, creates
 * the object and only then runs the base's upgrade step.
 */
#include "merge_runner/AddObjectButtonController.h"

#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "merge_runner/RunnerMergeAreaController.h"
#include "merge_runner/RunnerMergeGateController.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

PR_REGISTER_COMPONENT(AddObjectButtonController);

void AddObjectButtonController::Fields(platform::FieldVisitor& f) {
    UpgradeButtonController::Fields(f);
    f("prefabObject", prefabObject);
}

void AddObjectButtonController::OnEnable() {
    // Not the base's steps: the button stays through the run and first checks when the area has found its holders.
    currentUpgradePrice = 0;
    GameController::OnTotalMoneyChanged.Subscribe(this, &AddObjectButtonController::CheckAvailability);
    // If the button is enabled before the area exists, the check finds no instance and offers
    // nothing; this event runs it again once there is one.
    RunnerMergeAreaController::RunnerMergeAreaControllerInstantiated.Subscribe(this,
                                                                              &AddObjectButtonController::CheckAvailability);
    RunnerMergeGateController::OnGateObjectPlaced.Subscribe(this, &AddObjectButtonController::CheckAvailability);
    enabledColor = kEnabledColor;
    disabledColor = kDisabledColor;
    SetButtonName();
}

void AddObjectButtonController::OnDisable() {
    UpgradeButtonController::OnDisable();
    GameController::OnTotalMoneyChanged.Unsubscribe(this, &AddObjectButtonController::CheckAvailability);
    RunnerMergeAreaController::RunnerMergeAreaControllerInstantiated.Unsubscribe(
        this, &AddObjectButtonController::CheckAvailability);
    RunnerMergeGateController::OnGateObjectPlaced.Unsubscribe(this, &AddObjectButtonController::CheckAvailability);
}

void AddObjectButtonController::Upgrade() {
    if (!prefabObject) {
        platform::Log::Error("AddObjectButtonController on \"" + sceneObject().name() +
                             "\": no object template to buy; nothing bought");
        return;
    }
    // Both refusals return before the base's upgrade step, so that step runs only after an object
    // has been requested from the area.
    RunnerMergeAreaController* area = RunnerMergeAreaController::instance();
    if (!area || !area->IsMergeAreaEmpty()) return;  // the area filled since the last check: nothing to pay for
    area->CreateNewGate(prefabObject);
    UpgradeButtonController::Upgrade();
}

void AddObjectButtonController::CheckAvailability() {
    RunnerMergeAreaController* area = RunnerMergeAreaController::instance();
    // A missing area counts as a full one.
    OfferIf(area && area->IsMergeAreaEmpty());  // a bought object needs a free slot
}
