/*
 * Forwards the calls on a tween or sequence handle to the engine slot it names. A handle holds an
 * engine pointer, a slot number and a generation, and looks the slot up again on each call, so
 * nothing here keeps a slot pointer between calls. Setters change the slot's fields directly and
 * return the handle for chaining, while killing, completing, linking and callback storage are left
 * to the engine. On a dead or empty handle setters do nothing and getters return a neutral value.
 */
#include "platform/motion/TweenHandle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Component.h"
#include "platform/motion/TweenEngine.h"

namespace platform {

template <class D>
bool TweenHandle<D>::IsActive() const {
    // A default-made handle has no engine, so the pointer is tested before the lookup; the other
    // methods do the same.
    return id_.engine && id_.engine->Live(id_) != nullptr;
}

template <class D>
bool TweenHandle<D>::IsPlaying() const {
    if (!id_.engine) return false;
    const auto* s = id_.engine->Live(id_);
    return s && !(s->flags & TweenEngine::kPaused);
}

template <class D>
D& TweenHandle<D>::SetEase(Ease ease) {
    // Unset is resolved here, so a later change of the engine's default ease does not reach this
    // tween.
    if (auto* s = id_.engine ? id_.engine->Live(id_) : nullptr)
        s->ease = ease == Ease::Unset ? id_.engine->defaultEase() : ease;
    return Self();
}

template <class D>
D& TweenHandle<D>::SetLoops(int loops, LoopType type) {
    auto* s = id_.engine ? id_.engine->Live(id_) : nullptr;
    if (!s || !id_.engine->Editable(*s, "SetLoops")) return Self();
    // Any negative count is stored as -1, the endless mark; 0 becomes 1.
    s->loops = loops < 0 ? -1 : std::max(loops, 1);
    s->loopType = type;
    return Self();
}

template <class D>
D& TweenHandle<D>::SetDelay(float seconds) {
    auto* s = id_.engine ? id_.engine->Live(id_) : nullptr;
    // position counts the delay too, so a new delay after the start would shift the elapsed time.
    if (!s || (s->flags & TweenEngine::kStarted) || !id_.engine->Editable(*s, "SetDelay")) return Self();
    s->delay = seconds > 0 ? seconds : 0;
    return Self();
}

template <class D>
D& TweenHandle<D>::SetSpeedBased(bool speedBased) {
    auto* s = id_.engine ? id_.engine->Live(id_) : nullptr;
    if (!s || (s->flags & TweenEngine::kStarted) || !id_.engine->Editable(*s, "SetSpeedBased")) return Self();
    if (speedBased) s->flags |= TweenEngine::kSpeedBased;
    else s->flags &= static_cast<uint16_t>(~TweenEngine::kSpeedBased);
    return Self();
}

template <class D>
D& TweenHandle<D>::SetUpdate(bool ignoreTimeScale) {
    if (auto* s = id_.engine ? id_.engine->Live(id_) : nullptr) {
        if (ignoreTimeScale) s->flags |= TweenEngine::kIgnoreTimeScale;
        else s->flags &= static_cast<uint16_t>(~TweenEngine::kIgnoreTimeScale);
    }
    return Self();
}

template <class D>
D& TweenHandle<D>::SetTimeScale(float scale) {
    // Written as a > test so that NaN also ends up as 0.
    if (auto* s = id_.engine ? id_.engine->Live(id_) : nullptr) s->timeScale = scale > 0 ? scale : 0;
    return Self();
}

template <class D>
D& TweenHandle<D>::SetRelative(bool relative) {
    auto* s = id_.engine ? id_.engine->Live(id_) : nullptr;
    if (!s || (s->flags & TweenEngine::kStarted)) return Self();
    if (relative) s->flags |= TweenEngine::kRelative;
    else s->flags &= static_cast<uint16_t>(~TweenEngine::kRelative);
    return Self();
}

template <class D>
D& TweenHandle<D>::SetLink(const Component& link) {
    if (id_.engine) id_.engine->SetLink(id_, link.lifeToken());
    return Self();
}

template <class D>
TweenCallback* TweenHandle<D>::CallbackSlot(TweenEvent event) {
    return id_.engine ? id_.engine->CallbackSlot(id_, event) : nullptr;
}

template <class D>
void TweenHandle<D>::Kill(bool complete) {
    auto* s = id_.engine ? id_.engine->Live(id_) : nullptr;
    if (!s) return;
    TweenEngine& e = *id_.engine;
    // A tween inside a sequence is not completed first, even when asked; it is only killed.
    if (complete && s->parent == TweenEngine::kNone) {
        e.CompleteNow(id_.slot);
        // Completing can end the tween and run callbacks, so the handle is looked up again and s
        // is not used past this point.
        if (!e.Live(id_)) return;
    }
    e.Kill(id_.slot, true);
}

template <class D>
void TweenHandle<D>::Complete() {
    if (id_.engine && id_.engine->Live(id_)) id_.engine->CompleteNow(id_.slot);
}

template <class D>
void TweenHandle<D>::Pause() {
    if (auto* s = id_.engine ? id_.engine->Live(id_) : nullptr) s->flags |= TweenEngine::kPaused;
}

template <class D>
void TweenHandle<D>::Play() {
    if (auto* s = id_.engine ? id_.engine->Live(id_) : nullptr)
        s->flags &= static_cast<uint16_t>(~TweenEngine::kPaused);
}

template <class D>
float TweenHandle<D>::timeScale() const {
    const auto* s = id_.engine ? id_.engine->Live(id_) : nullptr;
    return s ? s->timeScale : 1.0f;
}

template <class D>
float TweenHandle<D>::Duration(bool includeLoops) const {
    const auto* s = id_.engine ? id_.engine->Live(id_) : nullptr;
    if (!s) return 0;
    if (!includeLoops) return s->duration;
    if (s->loops < 0) return std::numeric_limits<float>::infinity();
    return s->duration * static_cast<float>(s->loops);
}

template <class D>
float TweenHandle<D>::Elapsed() const {
    const auto* s = id_.engine ? id_.engine->Live(id_) : nullptr;
    // Negative while the delay runs: position 0.3 with delay 0.5 gives -0.2, reported as 0.
    return s ? static_cast<float>(std::max(s->position - s->delay, 0.0)) : 0.0f;
}

template <class D>
int TweenHandle<D>::CompletedLoops() const {
    const auto* s = id_.engine ? id_.engine->Live(id_) : nullptr;
    // Keeps the division below from a zero duration; such a tween reports 0 loops.
    if (!s || !(s->duration > 0)) return 0;
    const double loops = std::floor(std::max(s->position - s->delay, 0.0) / s->duration);
    // With delay 1, duration 2 and position 6, 5 / 2 floors to 2 loops. The cap holds a finite
    // tween to its own count; an endless one has none.
    return static_cast<int>(s->loops >= 0 ? std::min(loops, static_cast<double>(s->loops)) : loops);
}

// The header only declares these methods, so each handle type needs its instantiation here or its
// calls fail to link.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

}  // namespace platform
