/*
 * Moves a popped ball along +Z while its flags say it is on the band, and turns it once it may
 * rotate. Touching a TripleGate trigger stops the ride, reports one unit and tweens the ball into
 * the machine before destroying it.
 */
#include "runner/CornBallController.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "runner/TripleGateController.h"

using namespace platform;

PR_REGISTER_COMPONENT(CornBallController);

void CornBallController::Update() {
    if (isBallInBand && !isInGate)
        transform().Translate(Vec3(0, 0, 1) * (kBandSpeed * world().time().deltaTime()), true);
    if (canRotate) transform().Rotate(Vec3(20, 0, 0), false);
}

void CornBallController::OnTriggerEnter(Collider& other) {
    SceneObject& trigger = other.sceneObject();
    if (!trigger.CompareTag("TripleGate")) return;
    // With its collider off, the ball cannot enter another trigger and be counted twice.
    if (auto* own = GetComponent<Collider>()) own->SetEnabled(false);
    isInGate = true;
    if (TripleGateController* machine = TripleGateController::FromTrigger(trigger)) machine->CollectableCollected(1);
    Vec3 at = trigger.transform().position();
    Tweens::MoveY(transform(), at.y, 0.05f).SetEase(Ease::Linear);
    Tweens::Move(transform(), at + Vec3(0, 0, 5), 0.2f).SetEase(Ease::Linear).OnComplete([this] {
        // The ball hangs under its holder, so the holder goes with it.
        if (Transform* holder = transform().parent()) world().Destroy(holder->sceneObject());
        else world().Destroy(sceneObject());
    });
}
