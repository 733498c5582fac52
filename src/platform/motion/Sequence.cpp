/*
 * Forwards the building calls of a sequence handle to the tween engine, which holds the timeline.
 * The Append, Join and Insert overloads reduce to a mode and a time, passed on by Place for
 * finished tweens and PlacePart for parts. A handle without an engine ignores the calls, and each
 * building call returns the handle, so chains keep working.
 */
#include "platform/motion/Sequence.h"

#include "platform/core/Log.h"
#include "platform/motion/TweenEngine.h"

namespace platform {

namespace {
constexpr int kAppend = 0, kJoin = 1, kInsert = 2;
}

Sequence& Sequence::Place(int mode, float atSeconds, const TweenId& child) {
    if (id_.engine) id_.engine->Place(id_, mode, atSeconds, child);
    return *this;
}

Sequence& Sequence::PlacePart(int mode, float atSeconds, const TweenPart& part) {
    if (id_.engine) id_.engine->PlacePart(id_, mode, atSeconds, part);
    return *this;
}

Sequence& Sequence::Append(const TweenPart& part) { return PlacePart(kAppend, 0, part); }
Sequence& Sequence::Join(const TweenPart& part) { return PlacePart(kJoin, 0, part); }
Sequence& Sequence::Insert(float atSeconds, const TweenPart& part) { return PlacePart(kInsert, atSeconds, part); }
Sequence& Sequence::Append(const Tween& tween) { return Place(kAppend, 0, tween.id()); }
Sequence& Sequence::Append(const Sequence& sequence) { return Place(kAppend, 0, sequence.id()); }
Sequence& Sequence::Join(const Tween& tween) { return Place(kJoin, 0, tween.id()); }
Sequence& Sequence::Join(const Sequence& sequence) { return Place(kJoin, 0, sequence.id()); }
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) { return Place(kInsert, atSeconds, tween.id()); }
Sequence& Sequence::Insert(float atSeconds, const Sequence& sequence) {
    return Place(kInsert, atSeconds, sequence.id());
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Live is asked only when there is an engine, and a sequence it no longer finds is left alone
    // without an error.
    if (!id_.engine) return *this;
    auto* s = id_.engine->Live(id_);
    if (!s) return *this;
    // Once started, moved off 0 or placed in another sequence, the length must stay as it is.
    if ((s->flags & TweenEngine::kStarted) || s->position > 0 || s->parent != TweenEngine::kNone) {
        Log::Error("Sequence: intervals can only be added before the sequence starts playing");
        return *this;
    }
    // Only the length grows: 2 s plus an interval of 0.5 gives 2.5. Zero or negative seconds
    // change nothing.
    if (seconds > 0) s->duration += seconds;
    return *this;
}

// AppendCallback passes -1 for the end, which is why InsertCallback raises negative times to 0.
TweenCallback* Sequence::AddCallback(float atSeconds) {
    return id_.engine ? id_.engine->PlaceCallback(id_, atSeconds) : nullptr;
}

}  // namespace platform
