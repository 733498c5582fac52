/*
 * Raises the request for a load with this gun's can count and gives out its animator, which is
 * looked up on start or on an earlier request.
 */
#include "runner/GunController.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"

using namespace platform;

PR_REGISTER_COMPONENT(GunController);

void GunController::Fields(FieldVisitor& f) {
    f("sprayCount", sprayCount);
    f("gunWheel", gunWheel);
}

void GunController::Start() { anim = Ref<Animator>(GetComponent<Animator>()); }

void GunController::OnSprayCanPlaced() { OnSprayCanCanPlaced.Raise(sprayCount); }

Animator* GunController::animator() {
    if (!anim) anim = Ref<Animator>(GetComponent<Animator>());
    return anim.Get();
}
