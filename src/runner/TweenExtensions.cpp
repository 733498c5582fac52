/*
 * Builds scale animations on the tween engine: a bounce made of two tweens in sequence, and a
 * shrink that can destroy its object when it ends.
 */
#include "runner/TweenExtensions.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"

using namespace platform;

Tween TweenExtensions::VX_Bounce(Transform& t, Vec3 startScale, float totalTime, float changeAmount) {
    // Old tweens are killed and the scale reset first, so a bounce that interrupts another doesn't
    // start from a half-grown size.
    Tweens::Kill(t);
    t.SetLocalScale(startScale);
    Tweens::Scale(t, startScale * changeAmount, totalTime / 2).OnComplete([] { Log::Info("bounce"); });
    // The delay makes this tween wait for the first: at 0.2 s in total the object grows until 0.1
    // s and shrinks until 0.2 s.
    return Tweens::Scale(t, startScale, totalTime / 2).SetDelay(totalTime / 2);
}

namespace {
void DestroyAfter(Tween tw, Transform& t, bool shouldDestroy) {
    if (!shouldDestroy) return;
    // Held as a Ref, so an object destroyed before the tween ends isn't destroyed twice.
    Ref<SceneObject> object(&t.sceneObject());
    tw.OnComplete([object] {
        if (SceneObject* o = object.Get()) {
            Log::Info("Object " + o->name() + " is destroyed using ObjectScaleToZero()");
            o->world().Destroy(*o);
        }
    });
}
}  // namespace

void TweenExtensions::VX_ScaleToZero(Transform& t, float time, bool shouldDestroy, bool shouldKillTweens) {
    if (shouldKillTweens) Tweens::Kill(t);
    DestroyAfter(Tweens::Scale(t, Vec3(0.001f), time), t, shouldDestroy);
}

void TweenExtensions::VX_ScaleToZeroY(Transform& t, float time, bool shouldDestroy, bool shouldKillTweens) {
    if (shouldKillTweens) Tweens::Kill(t);
    DestroyAfter(Tweens::ScaleY(t, 0.001f, time), t, shouldDestroy);
}
