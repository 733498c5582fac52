#pragma once
// A transform tween not made yet: a part that a sequence builds in place when it is appended, joined or inserted,
// so that no standalone tween is started first and then taken into the sequence.
//   Tweens::Sequence(*this)
//       .Append(TweenPart::Scale(transform(), up, 0.15f).SetEase(Ease::OutBack))
//       .Append(TweenPart::Scale(transform(), startScale, 0.15f));
// A part plays exactly as the same tween made with Tweens:: and added to the sequence. Parts take no callbacks
// (the sequence's own callbacks and timeline callbacks do that); a tween that needs them is added the old way.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/motion/Ease.h"
#include "platform/motion/TweenTypes.h"

namespace platform {

class Transform;

class TweenPart {
public:
    static TweenPart Move(Transform& t, const Vec3& to, float duration) { return {Kind::Position, t, to, duration}; }
    static TweenPart MoveX(Transform& t, float to, float duration) { return Axis(Kind::Position, t, 0, to, duration); }
    static TweenPart MoveY(Transform& t, float to, float duration) { return Axis(Kind::Position, t, 1, to, duration); }
    static TweenPart MoveZ(Transform& t, float to, float duration) { return Axis(Kind::Position, t, 2, to, duration); }
    static TweenPart LocalMove(Transform& t, const Vec3& to, float duration) {
        return Local({Kind::Position, t, to, duration});
    }
    static TweenPart LocalMoveX(Transform& t, float to, float duration) {
        return Local(Axis(Kind::Position, t, 0, to, duration));
    }
    static TweenPart LocalMoveY(Transform& t, float to, float duration) {
        return Local(Axis(Kind::Position, t, 1, to, duration));
    }
    static TweenPart LocalMoveZ(Transform& t, float to, float duration) {
        return Local(Axis(Kind::Position, t, 2, to, duration));
    }
    // To Euler degrees, as Tweens::Rotate.
    static TweenPart Rotate(Transform& t, const Vec3& eulerDegrees, float duration,
                            RotateMode mode = RotateMode::Fast) {
        TweenPart p{Kind::Rotation, t, eulerDegrees, duration};
        p.head_.rotateMode = mode;
        return p;
    }
    static TweenPart LocalRotate(Transform& t, const Vec3& eulerDegrees, float duration,
                                 RotateMode mode = RotateMode::Fast) {
        return Local(Rotate(t, eulerDegrees, duration, mode));
    }
    // Local scale.
    static TweenPart Scale(Transform& t, const Vec3& to, float duration) { return {Kind::Scale, t, to, duration}; }
    static TweenPart Scale(Transform& t, float to, float duration) { return {Kind::Scale, t, Vec3(to), duration}; }
    static TweenPart ScaleX(Transform& t, float to, float duration) { return Axis(Kind::Scale, t, 0, to, duration); }
    static TweenPart ScaleY(Transform& t, float to, float duration) { return Axis(Kind::Scale, t, 1, to, duration); }
    static TweenPart ScaleZ(Transform& t, float to, float duration) { return Axis(Kind::Scale, t, 2, to, duration); }
    static TweenPart PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                                float elasticity = 1.0f) {
        TweenPart p{Kind::Punch, t, punch, duration};
        p.value_.amount = elasticity < 0.0f ? 0.0f : elasticity > 1.0f ? 1.0f : elasticity;
        p.value_.count = vibrato > 0 ? vibrato : 0;
        return p;
    }
    static TweenPart Jump(Transform& t, const Vec3& to, float jumpPower, int jumps, float duration) {
        TweenPart p{Kind::Jump, t, to, duration};
        p.value_.amount = jumpPower;
        p.value_.count = jumps > 1 ? jumps : 1;
        return p;
    }
    static TweenPart LocalJump(Transform& t, const Vec3& to, float jumpPower, int jumps, float duration) {
        return Local(Jump(t, to, jumpPower, jumps, duration));
    }

    // As the tween handle's settings of the same names.
    TweenPart& SetEase(Ease ease) {
        head_.ease = ease;
        return *this;
    }
    // Inside a sequence an endless part plays one loop (with a warning), as an endless tween added to one does.
    TweenPart& SetLoops(int loops, LoopType type = LoopType::Restart) {
        endless_ = loops < 0;
        head_.loops = loops > 1 ? loops : 1;
        head_.loopType = type;
        return *this;
    }
    TweenPart& SetDelay(float seconds) {
        head_.delay = seconds > 0 ? seconds : 0;
        return *this;
    }
    TweenPart& SetRelative(bool relative = true) {
        head_.flags = static_cast<uint16_t>(relative ? head_.flags | kRelative : head_.flags & ~kRelative);
        return *this;
    }

private:
    friend class TweenEngine;
    // The engine's kinds of transform tweens, its flags and its active state, in its numbering: the engine checks
    // that they agree, and copies a part into its slot in a few moves.
    enum class Kind : uint8_t { Position, Rotation, Scale, Punch, Jump };
    static constexpr uint16_t kRelative = 1 << 4, kLocal = 1 << 5;
    static constexpr uint8_t kAllAxes = 3, kActive = 1;

    // A slot's fields from its flags to its time scale, laid out as there.
    struct Head {
        uint16_t flags = 0;
        Kind kind;
        uint8_t state = kActive;
        Ease ease = Ease::Unset;  // the engine's default
        LoopType loopType = LoopType::Restart;
        uint8_t axis = kAllAxes;
        RotateMode rotateMode = RotateMode::Fast;
        uint8_t busy = 0;
        uint8_t unused[3] = {};
        int32_t loops = 1;
        float delay = 0;
        float duration;
        float timeScale = 1;
    };
    // Laid out as the end value and what follows it in a slot's moves, scales, jumps and punches.
    struct Value {
        Vec3 to;          // x alone for one axis; Euler degrees for rotations; the punch
        float amount = 0;  // jump power, punch elasticity
        int32_t count = 0;  // jumps, punch vibrato
    };

    TweenPart(Kind kind, Transform& target, const Vec3& to, float duration) : target_(&target) {
        head_.kind = kind;
        head_.duration = duration > 0 ? duration : 0;
        value_.to = to;
    }
    static TweenPart Axis(Kind kind, Transform& t, int axis, float to, float duration) {
        TweenPart p{kind, t, Vec3(to, 0.0f, 0.0f), duration};
        p.head_.axis = static_cast<uint8_t>(axis < 0 ? 0 : axis > 2 ? 2 : axis);
        return p;
    }
    static TweenPart Local(TweenPart p) {
        p.head_.flags |= kLocal;
        return p;
    }

    Head head_;
    Value value_;
    Transform* target_;
    bool endless_ = false;
};

}  // namespace platform
