/*
 * Checks the arcade-idle level's settings at start and answers whether its buildings are finished.
 * The need counts live in the building zones and are read afresh on each query, so no total here
 * can fall out of step. A building zone calls CheckBuildings after a delivery, and that call ends
 * the level once no need is left.
 */
#include "arcade_idle/ArcadeIdleGameController.h"

#include "arcade_idle/GenerateZoneController.h"
#include "framework/AudioEvent.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

PR_REGISTER_COMPONENT(ArcadeIdleGameController);

void ArcadeIdleGameController::Fields(platform::FieldVisitor& f) {
    GameController::Fields(f);
    f("buildingTargets", buildingTargets);
    f("resourceCollectTime", resourceCollectTime);
    f("resourceCreationTime", resourceCreationTime);
    f("zoneFillSpeed", zoneFillSpeed);
    f("collectAudio", collectAudio);
    f("dropAudio", dropAudio);
}

void ArcadeIdleGameController::Awake() {
    GameController::Awake();
    // The base Awake has to run first, as registered() is tested right after it; a controller that
    // was not registered leaves instance_ as it is.
    if (!registered()) return;
    instance_ = platform::Ref<ArcadeIdleGameController>(this);
}

void ArcadeIdleGameController::Start() {
    const std::string who = "ArcadeIdleGameController on \"" + sceneObject().name() + "\": ";
    if (buildingTargets.empty()) platform::Log::Error(who + "no building targets; the level cannot be completed");
    for (size_t i = 0; i < buildingTargets.size(); ++i) {
        const platform::SceneObject* target = buildingTargets[i].Get();
        if (!target)
            platform::Log::Error(who + "building target " + std::to_string(i) + " is not set; it is left out");
        else if (!target->GetComponent<GenerateZoneController>())
            platform::Log::Error(who + "building target \"" + target->name() +
                                 "\" has no GenerateZoneController; it is left out");
    }
    // Written as a negated comparison so that NaN is caught too, which a plain "< 0" would let
    // through.
    if (!(resourceCollectTime >= 0)) {
        platform::Log::Error(who + "resourceCollectTime is below 0; transfers take no time");
        resourceCollectTime = 0;
    }
    if (!(zoneFillSpeed > 0)) platform::Log::Error(who + "zoneFillSpeed is not above 0; rings fill at once");
    if (!(resourceCreationTime > 0))
        platform::Log::Error(who + "resourceCreationTime is not above 0; zones make one item per frame");
}

bool ArcadeIdleGameController::CheckBuildings() {
    for (const auto& target : buildingTargets) {
        const GenerateZoneController* zone = target ? target->GetComponent<GenerateZoneController>() : nullptr;
        // Targets reported at start are skipped, so a broken entry does not hold up the level.
        if (!zone) continue;  // reported at start
        for (const auto& entry : zone->neededResources)
            if (entry.need > 0) return false;
    }
    if (GameController* game = GameController::instance()) game->LevelCompleted();
    return true;
}

int ArcadeIdleGameController::RemainingNeeds() const {
    int n = 0;
    for (const auto& target : buildingTargets) {
        const GenerateZoneController* zone = target ? target->GetComponent<GenerateZoneController>() : nullptr;
        if (!zone) continue;
        // Needs below 0 count as 0, so a surplus in one entry cannot hide a lack in another: 3 and
        // -1 give 3, not 2.
        for (const auto& entry : zone->neededResources) n += entry.need > 0 ? entry.need : 0;
    }
    return n;
}
