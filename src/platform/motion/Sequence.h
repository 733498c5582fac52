#pragma once
// Handle of a tween sequence: tweens and callbacks placed on one timeline and played as one tween. Build it before
// its first update; tweens added to it are played by the sequence and must not have started yet.
#include "platform/motion/Tween.h"

namespace platform {

class Sequence : public TweenHandle<Sequence> {
public:
    using TweenHandle<Sequence>::TweenHandle;

    // Places the tween after everything placed so far.
    Sequence& Append(const Tween& tween);
    Sequence& Append(const Sequence& sequence);
    // Places the tween at the same time as the last appended or inserted one.
    Sequence& Join(const Tween& tween);
    Sequence& Join(const Sequence& sequence);
    // Places the tween at a time from the sequence's start.
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& Insert(float atSeconds, const Sequence& sequence);
    Sequence& AppendInterval(float seconds);
    template <class F>
    Sequence& AppendCallback(F&& f) {
        return AddCallback(-1.0f, TweenCallback(std::forward<F>(f)));
    }
    template <class F>
    Sequence& InsertCallback(float atSeconds, F&& f) {
        return AddCallback(atSeconds < 0 ? 0.0f : atSeconds, TweenCallback(std::forward<F>(f)));
    }

private:
    Sequence& Place(int mode, float atSeconds, const TweenId& child);
    Sequence& AddCallback(float atSeconds, TweenCallback&& fn);
};

extern template class TweenHandle<Sequence>;

}  // namespace platform
