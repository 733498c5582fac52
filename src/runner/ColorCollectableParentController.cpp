/*
 * Seeds the random generator from the level, draws one child and shows only that one, once, in
 * Start.
 */
#include "runner/ColorCollectableParentController.h"

#include "framework/Data.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

using namespace platform;

PR_REGISTER_COMPONENT(ColorCollectableParentController);

void ColorCollectableParentController::Start() {
    // Must come before the draw, as the seed ties the pick to the level.
    world().random().InitState(static_cast<uint32_t>(Data::GetLevel(Prefs::Of(world()), 0)));
    int children = static_cast<int>(transform().childCount());
    if (children == 0) {
        Log::Warning("Colour-collectable group " + sceneObject().name() + " has no variants");
        return;
    }
    int picked = world().random().Range(0, children - 1);
    // Hides everything first, so a variant left active cannot show beside the picked one.
    for (Transform* c : transform().children()) c->sceneObject().SetActive(false);
    transform().GetChild(static_cast<size_t>(picked))->sceneObject().SetActive(true);
}
