/*
 * Holds two shared events and forwards the holder request to the merge area's component.
 */
#include "runner/FillSceneLink.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "runner/MergeAreaStandIn.h"

using namespace platform;

Event<>& FillSceneLink::OnUpgradeButtonPressed() {
    // Built on the first call, so it exists for any subscriber, whatever the order of static
    // initialisation.
    static Event<> e;
    return e;
}

Event<>& FillSceneLink::OnSprayCansMovement() {
    static Event<> e;
    return e;
}

void FillSceneLink::InsantiateHolders(SceneObject& mergeArea) {
    if (MergeAreaStandIn* m = mergeArea.GetComponent<MergeAreaStandIn>()) {
        m->InsantiateHolders();
        return;
    }
    Log::Warning("Merge area " + mergeArea.name() + " has no merge-area controller");
}
