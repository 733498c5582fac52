/*
 * Forwards each request to start or kill a tween to the engine of the world that the target, owner
 * or world argument belongs to. The engine is looked up afresh on every call and may be null. In
 * that case a starting function hands back a default-constructed handle and a kill reports 0, so
 * callers need no check of their own before calling. No state is kept here: timing, ownership and
 * lifetime are the engine's business.
 */
#include "platform/motion/Tweens.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform::Tweens {
namespace {
// A Transform reaches its world through its scene object. Components answer world() themselves, so
// the functions that take one call TweenEngine::Of directly.
TweenEngine* EngineOf(const Transform& t) { return TweenEngine::Of(t.sceneObject().world()); }
}  // namespace

Tween Move(Transform& t, const Vec3& to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->Move(t, to, d) : Tween();
}
// The single-axis variants differ only in the index they pass: 0 for x, 1 for y, 2 for z. The same
// numbering serves MoveAxis, LocalMoveAxis and ScaleAxis.
Tween MoveX(Transform& t, float to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->MoveAxis(t, 0, to, d) : Tween();
}
Tween MoveY(Transform& t, float to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->MoveAxis(t, 1, to, d) : Tween();
}
Tween MoveZ(Transform& t, float to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->MoveAxis(t, 2, to, d) : Tween();
}
Tween LocalMove(Transform& t, const Vec3& to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->LocalMove(t, to, d) : Tween();
}
Tween LocalMoveX(Transform& t, float to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->LocalMoveAxis(t, 0, to, d) : Tween();
}
Tween LocalMoveY(Transform& t, float to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->LocalMoveAxis(t, 1, to, d) : Tween();
}
Tween LocalMoveZ(Transform& t, float to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->LocalMoveAxis(t, 2, to, d) : Tween();
}
Tween Rotate(Transform& t, const Vec3& euler, float d, RotateMode mode) {
    TweenEngine* e = EngineOf(t);
    return e ? e->Rotate(t, euler, d, mode) : Tween();
}
Tween LocalRotate(Transform& t, const Vec3& euler, float d, RotateMode mode) {
    TweenEngine* e = EngineOf(t);
    return e ? e->LocalRotate(t, euler, d, mode) : Tween();
}
Tween Scale(Transform& t, const Vec3& to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->Scale(t, to, d) : Tween();
}
// The Vec3 argument selects the overload above, so this does not call itself, and the engine check
// happens there.
Tween Scale(Transform& t, float to, float d) { return Scale(t, Vec3(to), d); }
Tween ScaleX(Transform& t, float to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->ScaleAxis(t, 0, to, d) : Tween();
}
Tween ScaleY(Transform& t, float to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->ScaleAxis(t, 1, to, d) : Tween();
}
Tween ScaleZ(Transform& t, float to, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->ScaleAxis(t, 2, to, d) : Tween();
}
Tween PunchScale(Transform& t, const Vec3& punch, float d, int vibrato, float elasticity) {
    TweenEngine* e = EngineOf(t);
    return e ? e->PunchScale(t, punch, d, vibrato, elasticity) : Tween();
}
Tween Jump(Transform& t, const Vec3& to, float power, int jumps, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->Jump(t, to, power, jumps, d, false) : Tween();
}
// Shares the engine's Jump with the function above; only the last argument differs, true for local
// and false for world space.
Tween LocalJump(Transform& t, const Vec3& to, float power, int jumps, float d) {
    TweenEngine* e = EngineOf(t);
    return e ? e->Jump(t, to, power, jumps, d, true) : Tween();
}

// The return type needs its namespace because these functions, also named Sequence, hide the type
// inside Tweens.
platform::Sequence Sequence(Component& owner) {
    TweenEngine* e = TweenEngine::Of(owner.world());
    return e ? e->NewSequence(&owner) : platform::Sequence();
}
// A null owner means that no component's end will take the sequence with it.
platform::Sequence Sequence(World& world) {
    TweenEngine* e = TweenEngine::Of(world);
    return e ? e->NewSequence(nullptr) : platform::Sequence();
}

int Kill(const Transform& target, bool complete) {
    TweenEngine* e = EngineOf(target);
    return e ? e->KillTweensOf(&target, complete) : 0;
}
int Kill(const Component& target, bool complete) {
    TweenEngine* e = TweenEngine::Of(target.world());
    return e ? e->KillTweensOf(&target, complete) : 0;
}

}  // namespace platform::Tweens
