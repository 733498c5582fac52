#pragma once
// The runner's and the spray cans' calls into the fill scene (merge area, ring-upgrade button, can conveyor), and its
// static events. One place, so that each can follow the fill scene's own classes as they come into the build; until
// then they reach the stand-in components MergeAreaStandIn and ConveyorStandIn.
#include "platform/core/Event.h"

namespace platform {
class SceneObject;
}
class ConveyorStandIn;

struct FillSceneLink {
    // UpgradeRingsButtonController.OnUpgradeButtonPressed
    static platform::Event<>& OnUpgradeButtonPressed();
    // ClickerSprayCanManager.OnSprayCansMovement
    static platform::Event<>& OnSprayCansMovement();
    // The MergeAreaController of the merge-area object: InsantiateHolders(). Logged when it has none.
    static void InsantiateHolders(platform::SceneObject& mergeArea);
};
