/*
 * Writes the arcade-idle state as JSON text, taking the needs from the mode's controller and the
 * carried count from the player's list.
 */
#include "arcade_idle/ArcadeIdleDump.h"

#include "arcade_idle/ArcadeIdleGameController.h"
#include "arcade_idle/IdlePlayerController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

std::string ArcadeIdleDump::Json(platform::World& world) {
    ArcadeIdleGameController* game = ArcadeIdleGameController::instance();
    if (!game) return "null";
    int carried = 0;
    // The first player found in root order is the one counted; with none, carried stays 0.
    for (platform::SceneObject* root : world.RootObjects())
        if (IdlePlayerController* p = root->GetComponentInChildren<IdlePlayerController>()) {
            carried = static_cast<int>(p->collectedResources.size());
            break;
        }
    return "{\"needs\": " + std::to_string(game->RemainingNeeds()) + ", \"carried\": " + std::to_string(carried) + "}";
}
