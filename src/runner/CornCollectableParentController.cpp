/*
 * Switches off the listed cobs on start, then switches one back on, chosen by the stored level.
 */
#include "runner/CornCollectableParentController.h"

#include "framework/Data.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"

using namespace platform;

PR_REGISTER_COMPONENT(CornCollectableParentController);

void CornCollectableParentController::Start() {
    for (const auto& c : corns)
        if (SceneObject* cob = c.Get()) cob->SetActive(false);
    size_t pick = Data::GetLevel(Prefs::Of(world()), 0) <= 9 ? 0 : 1;
    // An index past the end of the list or an empty entry leaves the cobs hidden, with a warning.
    SceneObject* cob = pick < corns.size() ? corns[pick].Get() : nullptr;
    if (!cob) {
        Log::Warning("Corn group " + sceneObject().name() + " has no cob variant " + std::to_string(pick));
        return;
    }
    cob->SetActive(true);
}
