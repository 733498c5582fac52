/*
 * Pays out a money pickup through the game controller and plays its sound. The sound plays even
 * when there is no controller to pay.
 */
#include "runner/MoneyCollectableController.h"

#include "framework/GameController.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "runner/RunnerSounds.h"
#include "framework/Tovik.h"

using namespace platform;

PR_REGISTER_COMPONENT(MoneyCollectableController);

void MoneyCollectableController::Start() { boxCollider = Ref<BoxCollider>(GetComponent<BoxCollider>()); }

void MoneyCollectableController::MoneyCollected() {
    // Looks the collider up again in case the pickup is collected before Start has run.
    if (!boxCollider) boxCollider = Ref<BoxCollider>(GetComponent<BoxCollider>());
    // Switched off before the payment, so the collider cannot report the same pickup again.
    if (BoxCollider* c = boxCollider.Get()) c->SetEnabled(false);
    // The runner scene's controller is a RunnerGameController; collecting goes through its base.
    if (GameController* gc = GameController::instance()) gc->Collect(sceneObject(), moneyAmount, true, true);
    else Log::Error("Money pickup " + sceneObject().name() + " is not paid: the scene has no game controller");
    RunnerSounds::Play(*this, RunnerSound::collectableSound);
}
