#pragma once
// Starting tweens from game code, in the common tween-library vocabulary:
//   Tweens::Move(transform(), target, 0.3f).SetEase(Ease::Linear).OnComplete([this] { ... });
//   Tweens::PunchScale(text->transform(), Vec3(0.1f), 0.2f, 10, 1);
//   Tweens::Float(*this, p, 0, 1, [this](float v) { follower->SetPercent(v); });
//   Tweens::DelayedCall(*this, 0.1f, [this] { ... }, /*ignoreTimeScale=*/true);
//   Tweens::Sequence(*this).Append(a).AppendInterval(0.5f).AppendCallback([this] { ... });
//   Tweens::Sequence(*this).Append(TweenPart::Scale(transform(), 1.2f, 0.1f)).Append(TweenPart::Scale(...));
//   Tweens::Kill(transform());
// Each helper finds the engine of the target's world. Tweens on a transform die with its scene object; value
// tweens, delayed calls and sequences die with the component that owns them.
#include <utility>

#include "platform/core/Component.h"
#include "platform/motion/TweenEngine.h"

namespace platform {
class Transform;
}

namespace platform::Tweens {

Tween Move(Transform& target, const Vec3& to, float duration);
Tween MoveX(Transform& target, float to, float duration);
Tween MoveY(Transform& target, float to, float duration);
Tween MoveZ(Transform& target, float to, float duration);
Tween LocalMove(Transform& target, const Vec3& to, float duration);
Tween LocalMoveX(Transform& target, float to, float duration);
Tween LocalMoveY(Transform& target, float to, float duration);
Tween LocalMoveZ(Transform& target, float to, float duration);
// To Euler degrees (Z, then X, then Y); Fast takes the shortest way on each axis.
Tween Rotate(Transform& target, const Vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& target, const Vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
// Local scale.
Tween Scale(Transform& target, const Vec3& to, float duration);
Tween Scale(Transform& target, float to, float duration);
Tween ScaleX(Transform& target, float to, float duration);
Tween ScaleY(Transform& target, float to, float duration);
Tween ScaleZ(Transform& target, float to, float duration);
Tween PunchScale(Transform& target, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween Jump(Transform& target, const Vec3& to, float jumpPower, int jumps, float duration);
Tween LocalJump(Transform& target, const Vec3& to, float jumpPower, int jumps, float duration);

// A float from `from` to `to`; onValue(float) runs on every update.
template <class F>
Tween Float(Component& owner, float from, float to, float duration, F&& onValue) {
    TweenEngine* e = TweenEngine::Of(owner.world());
    return e ? e->Float(&owner, from, to, duration, TweenValueCallback(std::forward<F>(onValue))) : Tween();
}
template <class F>
Tween Float(World& world, float from, float to, float duration, F&& onValue) {
    TweenEngine* e = TweenEngine::Of(world);
    return e ? e->Float(nullptr, from, to, duration, TweenValueCallback(std::forward<F>(onValue))) : Tween();
}

// A float property of a component: get() -> float is read at start, set(float) written on every update. Module
// wrappers (image fill, blend-shape weight, liquid level) are one line on top of this.
template <class G, class S>
Tween To(Component& target, G&& get, S&& set, float to, float duration) {
    TweenEngine* e = TweenEngine::Of(target.world());
    return e ? e->To(target, TweenGetter(std::forward<G>(get)), TweenValueCallback(std::forward<S>(set)), to, duration)
             : Tween();
}

template <class F>
Tween DelayedCall(Component& owner, float delay, F&& fn, bool ignoreTimeScale = false) {
    TweenEngine* e = TweenEngine::Of(owner.world());
    return e ? e->DelayedCall(&owner, delay, TweenCallback(std::forward<F>(fn)), ignoreTimeScale) : Tween();
}
template <class F>
Tween DelayedCall(World& world, float delay, F&& fn, bool ignoreTimeScale = false) {
    TweenEngine* e = TweenEngine::Of(world);
    return e ? e->DelayedCall(nullptr, delay, TweenCallback(std::forward<F>(fn)), ignoreTimeScale) : Tween();
}

platform::Sequence Sequence(Component& owner);
platform::Sequence Sequence(World& world);

// Kills every tween on the target (and those it owns); returns how many.
int Kill(const Transform& target, bool complete = false);
int Kill(const Component& target, bool complete = false);

}  // namespace platform::Tweens
