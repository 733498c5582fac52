/*
 * Restores a ring from saved preferences: Load reads the level kept under this object's name,
 * climbs two parents to the ClickerSplineManager and has it spawn the ring.
 */
#include "clicker/RingContainerManager.h"

#include "clicker/ClickerSplineManager.h"
#include "merge/MergeGateController.h"
#include "platform/canvas/UiActionRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

PR_REGISTER_COMPONENT(RingContainerManager);

void RingContainerManager::Fields(platform::FieldVisitor& f) { f("IsAvailable", IsAvailable); }

// The object's name is the key, so renaming the container cuts it off from its stored ring.
void RingContainerManager::Load() {
    // 0: no ring; otherwise the ring's level, one of the merge versions.
    const int stored = platform::Prefs::Of(world()).GetIntWithin(sceneObject().name(), 0, 0, MergeGateController::kVersionCount);
    if (stored == 0) return;
    platform::Transform* parent = transform().parent();
    platform::Transform* grandparent = parent ? parent->parent() : nullptr;
    auto* spline = grandparent ? grandparent->sceneObject().GetComponent<ClickerSplineManager>() : nullptr;
    if (!spline) {
        platform::Log::Error("RingContainerManager on \"" + sceneObject().name() +
                             "\": no ClickerSplineManager two levels up to spawn the stored ring with");
        return;
    }
    // Only the level is handed over, so the choice of container is left to the spline.
    spline->InstantiateRing(stored);
    platform::Log::Info("s");
}

PR_REGISTER_UI_ACTION(RingContainerManager, Load);
