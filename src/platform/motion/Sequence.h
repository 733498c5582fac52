#pragma once
// Handle of a tween sequence: tweens and callbacks placed on one timeline and played as one tween. Build it before
// its first update; tweens added to it are played by the sequence and must not have started yet.
#include "platform/motion/Tween.h"
#include "platform/motion/TweenPart.h"

namespace platform {

class Sequence : public TweenHandle<Sequence> {
public:
    using TweenHandle<Sequence>::TweenHandle;

    // Places the tween after everything placed so far. A TweenPart is built in place, which costs less than a
    // tween made first.
    Sequence& Append(const Tween& tween);
    Sequence& Append(const Sequence& sequence);
    Sequence& Append(const TweenPart& part);
    // Places the tween at the same time as the last appended or inserted one.
    Sequence& Join(const Tween& tween);
    Sequence& Join(const Sequence& sequence);
    Sequence& Join(const TweenPart& part);
    // Places the tween at a time from the sequence's start.
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& Insert(float atSeconds, const Sequence& sequence);
    Sequence& Insert(float atSeconds, const TweenPart& part);
    Sequence& AppendInterval(float seconds);
    template <class F>
    Sequence& AppendCallback(F&& f) {
        if (TweenCallback* dst = AddCallback(-1.0f)) *dst = std::forward<F>(f);
        return *this;
    }
    template <class F>
    Sequence& InsertCallback(float atSeconds, F&& f) {
        if (TweenCallback* dst = AddCallback(atSeconds < 0 ? 0.0f : atSeconds)) *dst = std::forward<F>(f);
        return *this;
    }

private:
    Sequence& Place(int mode, float atSeconds, const TweenId& child);
    Sequence& PlacePart(int mode, float atSeconds, const TweenPart& part);
    // Storage of a new callback on the timeline (at < 0: at the end), or nullptr when that is refused.
    TweenCallback* AddCallback(float atSeconds);
};

extern template class TweenHandle<Sequence>;

}  // namespace platform
