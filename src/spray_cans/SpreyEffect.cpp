/*
 * Shows the cap at once, raises it a second later and plays the particles when the one-second rise
 * ends.
 */
#include "spray_cans/SpreyEffect.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

PR_REGISTER_COMPONENT(SpreyEffect);

void SpreyEffect::Fields(FieldVisitor& f) {
    f("sprayCap", sprayCap);
    f("MoveY", MoveY);
}

void SpreyEffect::DoSprayMove() {
    if (Transform* cap = sprayCap.Get()) cap->sceneObject().SetActive(true);
    Tweens::DelayedCall(*this, 1.0f, [this] { ActivateSpray(); });
}

void SpreyEffect::ActivateSpray() {
    Transform* cap = sprayCap.Get();
    if (!cap) return;
    Ref<Transform> capRef(cap);
    // MoveY is the local height to end at, not a distance, so a second run does not raise the cap
    // further.
    Tweens::LocalMoveY(*cap, MoveY, 1.0f).SetLink(*this).OnComplete([capRef] {
        Transform* c = capRef.Get();
        Transform* child = c ? c->GetChild(0) : nullptr;
        if (auto* p = child ? child->sceneObject().GetComponent<ParticleSystem>() : nullptr) p->Play();
    });
}
