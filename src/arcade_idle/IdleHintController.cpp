/*
 * Moves a hint arrow through two steps by watching the lists of the player and the first building.
 * The step only rises, so emptying a list later does not bring an earlier hint back.
 */
#include "arcade_idle/IdleHintController.h"

#include <cmath>

#include "arcade_idle/GenerateZoneController.h"
#include "arcade_idle/IdlePlayerController.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StableMath.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

PR_REGISTER_COMPONENT(IdleHintController);

void IdleHintController::Fields(platform::FieldVisitor& f) {
    f("player", player);
    f("firstZone", firstZone);
    f("firstBuilding", firstBuilding);
}

void IdleHintController::Update() {
    // Both tests run in order, so one frame can pass through both steps.
    if (step_ == 0 && player && !player->collectedResources.empty()) step_ = 1;
    if (step_ == 1 && firstBuilding && !firstBuilding->resourceBuildingZoneResources.empty()) step_ = 2;
    platform::Transform* over = step_ == 0 ? firstZone.Get() : step_ == 1 && firstBuilding ? &firstBuilding->transform() : nullptr;
    if (!over || !player) {
        // Reached when the steps are done, but also when the player or the current step's target
        // is missing.
        sceneObject().SetActive(false);
        return;
    }
    phase_ += world().time().deltaTime();
    platform::Vec3 at = over->position();
    // A building's pad lies behind its origin; its trigger marks where to stand.
    if (step_ == 1)
        if (const auto* box = firstBuilding->GetComponent<platform::Collider>()) at = box->bounds().center();
    // The height is absolute, replacing the target's own y: it swings between 1.35 and 1.85, about
    // once every 1.26 s.
    at.y = kHeight + kBob * platform::stable::Sin(phase_ * 5.0f);
    transform().SetPosition(at);
}
