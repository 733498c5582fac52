#pragma once
// Shared part of the tween handles (Tween, Sequence): a generation-checked reference to a tween of one engine.
// A handle stays safe to keep and use after its tween has ended: every call on a dead tween does nothing, so game
// code may Kill a handle without knowing whether the tween already finished. Handles must not outlive the world.
#include <cstdint>
#include <utility>

#include "platform/motion/Ease.h"
#include "platform/motion/InlineFunction.h"
#include "platform/motion/TweenTypes.h"

namespace platform {

class Component;
class TweenEngine;

using TweenCallback = InlineFunction<void()>;
using TweenValueCallback = InlineFunction<void(float)>;
using TweenGetter = InlineFunction<float()>;

struct TweenId {
    TweenEngine* engine = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 never names a live tween
};

enum class TweenEvent : unsigned char { Start, Update, Complete, Kill };

template <class Derived>
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}

    // Alive: started or waiting for its delay, not yet completed or killed.
    bool IsActive() const;
    // Alive and not paused.
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    // The engine's default ease applies until this is called; Ease::Unset picks the default again.
    Derived& SetEase(Ease ease);
    // loops: number of plays (1 = once), -1 = forever.
    Derived& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the tween starts (and captures its start values). No effect once started.
    Derived& SetDelay(float seconds);
    // The duration given at creation is read as units per second; the time follows from the distance at start.
    Derived& SetSpeedBased(bool speedBased = true);
    // true: runs on unscaled time, so it goes on while the world's time scale is 0.
    Derived& SetUpdate(bool ignoreTimeScale);
    // Multiplies this tween's time (2 = twice as fast). Negative values count as 0.
    Derived& SetTimeScale(float scale);
    // The end value is an offset from the start value.
    Derived& SetRelative(bool relative = true);
    // Ties the tween's life to another component too: it dies silently with either its target or the link.
    Derived& SetLink(const Component& link);

    // Setting a callback again replaces the earlier one.
    template <class F>
    Derived& OnStart(F&& f) {
        return SetCallback(TweenEvent::Start, std::forward<F>(f));
    }
    template <class F>
    Derived& OnUpdate(F&& f) {
        return SetCallback(TweenEvent::Update, std::forward<F>(f));
    }
    template <class F>
    Derived& OnComplete(F&& f) {
        return SetCallback(TweenEvent::Complete, std::forward<F>(f));
    }
    // Runs whenever the tween dies by completion or Kill; not when its target was destroyed.
    template <class F>
    Derived& OnKill(F&& f) {
        return SetCallback(TweenEvent::Kill, std::forward<F>(f));
    }

    // complete = true jumps to the end first (end values, OnComplete).
    void Kill(bool complete = false);
    // Jumps to the end, runs OnComplete and dies. An endless tween ends at the end of its current loop.
    void Complete();
    void Pause();
    void Play();

    float timeScale() const;
    // Seconds of one loop (or of all loops), delay excluded. Speed-based tweens know theirs once started.
    float Duration(bool includeLoops = true) const;
    // Seconds played since the delay ended.
    float Elapsed() const;
    int CompletedLoops() const;

    const TweenId& id() const { return id_; }

protected:
    // The tween's storage for that callback (built in place: no copy), or nullptr when the tween is dead.
    TweenCallback* CallbackSlot(TweenEvent event);
    template <class F>
    Derived& SetCallback(TweenEvent event, F&& f) {
        if (TweenCallback* dst = CallbackSlot(event)) *dst = std::forward<F>(f);
        return Self();
    }
    Derived& Self() { return static_cast<Derived&>(*this); }

    TweenId id_;
};

}  // namespace platform
