/*
 * Runs a shot as a chain of coroutines. Shoot fires the mounted cans in one pass and starts a
 * ShootEnd for each; ShootEnd stops the effects, throws its can off and starts ResetSprayCans,
 * which shrinks the can and returns it to the manager. Cans travel along the chain as Refs and are
 * looked up again after a wait, since they may be gone by then. The mount's child count drives the
 * cycle: it sets the size of the shot, and at zero the gun is told.
 */
#include "runner/RunnerSprayCycle.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "runner/GunController.h"
#include "runner/ParticleManager.h"
#include "runner/PlayerController.h"
#include "runner/RunnerSounds.h"
#include "spray_cans/SprayCanController.h"
#include "spray_cans/SprayCanManager.h"

using namespace platform;

namespace {
void SetShown(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* s = o.Get()) s->SetActive(shown);
}
}  // namespace

Routine RunnerSprayCycle::Shoot() {
    PlayerController& r = runner_;
    SceneObject* mount = r.sprayCanParent.Get();
    if (mount && mount->transform().childCount() > 0 && !r.isGameEnded) {
        if (GunController* gun = r.currentGunController())
            if (Animator* a = gun->animator()) a->SetTrigger("Push");
        int n = static_cast<int>(mount->transform().childCount());
        r.shootCount = n;
        if (static_cast<int>(r.shootParticle.size()) < n)
            Log::Error("Runner " + r.sceneObject().name() + " has " + std::to_string(r.shootParticle.size()) +
                       " spray effects for a load of " + std::to_string(n) + " cans; the extra cans fire unseen");
        for (int i = 0; i < n; ++i) {
            float fi = static_cast<float>(i);
            ParticleSystem* effect =
                i < static_cast<int>(r.shootParticle.size()) ? r.shootParticle[static_cast<size_t>(i)].Get() : nullptr;
            if (effect) {
                // Spreads the effects by index and shifts the row by the load size: three cans put
                // them at x -1.6, -0.9 and -0.2, and at z 1.4, 1.9 and 2.4.
                effect->transform().SetLocalPosition(
                    Vec3(0.7f * fi - 0.8f * static_cast<float>(n - 1), 1.5f, 0.5f * fi + 1.4f));
                effect->sceneObject().SetActive(true);
                if (auto* pm = effect->GetComponent<ParticleManager>()) SetShown(pm->collider, true);
                effect->Play();
            }
            RunnerSounds::Play(r, RunnerSound::spraySound);
            SceneObject& can = mount->transform().GetChild(static_cast<size_t>(i))->sceneObject();
            SprayCanController* sprayCan = can.GetComponent<SprayCanController>();
            // A can of damage 3 fired at gun index 2 sets 5; a can without a controller counts as
            // 0 and sets 2.
            r.currentSprayDamageValue = static_cast<float>((sprayCan ? sprayCan->damageValue : 0) + r.gunIndex);
            if (sprayCan) sprayCan->SprayCanBlendMovement();
            // ShootEnd waits before it detaches its can, so the child indexes this loop walks stay
            // valid.
            r.StartRoutine(ShootEnd(Ref<SceneObject>(&can), i));
        }
    }
    // Reached on an empty mount or an ended game too, so the routine takes a frame whether or not
    // it fired.
    co_await NextFrame();
}

Routine RunnerSprayCycle::ShootEnd(Ref<SceneObject> spray, int index) {
    PlayerController& r = runner_;
    co_await WaitForSeconds(0.16f);
    for (const auto& e : r.shootParticle) {
        ParticleSystem* effect = e.Get();
        if (!effect) continue;
        effect->Stop();
        if (auto* pm = effect->GetComponent<ParticleManager>()) SetShown(pm->collider, false);
    }
    float fi = static_cast<float>(index);
    // Staggers the cans: at gun index 0, can 0 leaves after 0.1 s and can 2 after 0.3 s. Each gun
    // index takes one millisecond off.
    co_await WaitForSeconds(0.1f + 0.1f * fi - 0.001f * static_cast<float>(r.gunIndex));
    if (SceneObject* can = spray.Get()) {
        Transform& t = can->transform();
        // Detaching lowers the mount's child count, which the check at the end of this routine
        // depends on.
        t.SetParent(nullptr, true);
        if (auto* rb = can->GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
        Vec3 target(r.transform().position().x - 1 + 0.3f * fi, 2, t.position().z);
        Tweens::Move(t, target, 0.2f).SetEase(Ease::Linear);
        Tweens::Rotate(t, Vec3(-200, 90, 90), 0.5f, RotateMode::Fast);
        r.StartRoutine(ResetSprayCans(spray, index));
    }
    // The gun index shortens this wait, with a floor of zero: a fireRate of 0.3 at index 2 leaves
    // 0.2 s, plus 0.05 s per can index.
    co_await WaitForSeconds(0.05f * fi + std::max(0.0f, r.fireRate - 0.05f * static_cast<float>(r.gunIndex)));
    SceneObject* mount = r.sprayCanParent.Get();
    // A routine that still finds cans on the mount asks for nothing and leaves the request to a
    // later one.
    if (mount && mount->transform().childCount() == 0)
        if (GunController* gun = r.currentGunController()) gun->OnSprayCanPlaced();
}

Routine RunnerSprayCycle::ResetSprayCans(Ref<SceneObject> sprayCan, int index) {
    co_await WaitForSeconds(0.5f + 0.1f * static_cast<float>(index));
    SceneObject* can = sprayCan.Get();
    if (!can) co_return;
    Ref<SprayCanManager> manager = runner_.sprayCanManager;
    // The callback holds Refs instead of pointers, so a manager or can destroyed during the shrink
    // is skipped.
    Tweens::Scale(can->transform(), Vec3(0.001f), 0.3f).OnComplete([manager, sprayCan] {
        SprayCanManager* m = manager.Get();
        SceneObject* c = sprayCan.Get();
        if (m && c) m->ResetSprayCan(*c);
    });
}
