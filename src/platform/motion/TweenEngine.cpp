/*
 * Plays tweens kept in pooled slots that do not move. AfterUpdate walks running_ once per frame,
 * Play turns a time position into progress, and the value is then written to a transform or given
 * to a callback. A sequence takes its children off running_ and drives them itself through
 * MoveChildren and Goto. Game code may kill or start tweens from inside a callback, so depth_ is
 * raised around such calls: slots are then freed later by Leave, running_ only gets holes, and
 * callers compare state and generation afterwards before they go on.
 */
#include "platform/motion/TweenEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/RotationMath.h"

namespace platform {
namespace {

// Exact at both ends: e = 0 gives a, e = 1 gives b.
inline Vec3 Mix(const Vec3& a, const Vec3& b, float e) { return a * (1.0f - e) + b * e; }
// Both products are kept because a + (b - a) * e can miss b by a rounding step when e is 1.
inline float Mix(float a, float b, float e) { return a * (1.0f - e) + b * e; }

// Shortest signed turn in degrees, in (-180, 180].
float ShortestTurn(float d) {
    // fmod keeps the sign, so one correction is enough: 270 becomes -90, 540 becomes 180 and -180
    // becomes 180.
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    else if (d <= -180.0f) d += 360.0f;
    return d;
}

// floor() without the library call it costs on the baseline instruction set; exact while the value fits the cast.
inline double FloorNonNegative(double x) {
    // For a value that is not negative, cutting off the fraction is the same as floor. The limit
    // lies just below 2^52, from where doubles have no fraction; larger values and NaN go to the
    // library.
    return x < 4.5e15 ? static_cast<double>(static_cast<int64_t>(x)) : std::floor(x);
}
inline float Floor(float x) {
    // Written as a negation so that NaN also takes the library call instead of the cast.
    if (!(std::fabs(x) < 8.0e6f)) return std::floor(x);
    const float t = static_cast<float>(static_cast<int32_t>(x));
    // The cast cuts towards zero: -1.5 becomes -1, which is above x, so one is taken off to give
    // -2.
    return t > x ? t - 1.0f : t;
}

// Height of a hop at phase f (fraction of the jumps done): a parabola per jump, 0 at take-off and landing.
inline float Hop(float f) {
    // The whole part is the number of jumps already done: 2.5 is the middle of the third jump,
    // height 1, and a whole number is on the ground.
    f -= Floor(f);
    return 4.0f * f * (1.0f - f);
}

// Limits how many loops of a sequence one update plays through, so that a long frame on a very
// short timeline cannot stall the game.
constexpr int64_t kMaxLoopPassesPerUpdate = 64;

inline Vec3 Load(const float* f) { return {f[0], f[1], f[2]}; }
inline void Store(float* f, const Vec3& v) { f[0] = v.x, f[1] = v.y, f[2] = v.z; }
// The four floats are w, x, y, z, the order in which StoreQuat writes them.
inline Quat LoadQuat(const float* f) { return Quat(f[0], f[1], f[2], f[3]); }
inline void StoreQuat(float* f, const Quat& q) { f[0] = q.w, f[1] = q.x, f[2] = q.y, f[3] = q.z; }

// World values of a root object are its local values: skip the matrix work.
inline Vec3 ReadPosition(const Transform& t, bool local) {
    return local || !t.parent() ? t.localPosition() : t.position();
}
inline void WritePosition(Transform& t, bool local, const Vec3& v) {
    if (local || !t.parent()) t.SetLocalPosition(v);
    else t.SetPosition(v);
}
inline Quat ReadRotation(const Transform& t, bool local) {
    return local || !t.parent() ? t.localRotation() : t.rotation();
}
inline void WriteRotation(Transform& t, bool local, const Quat& q) {
    if (local || !t.parent()) t.SetLocalRotation(q);
    else t.SetRotation(q);
}

// The default ease inline; the same arithmetic as EvaluateEase.
inline float Eased(Ease ease, float t) {
    // The two ends and values outside 0..1 are left to EvaluateEase.
    if (ease == Ease::OutQuad && t > 0.0f && t < 1.0f) {
        const float u = 1.0f - t;
        return 1.0f - u * u;
    }
    return EvaluateEase(ease, t);
}

// Valid only for the kinds that animate a transform. Float, callback and sequence slots keep their
// owner in the same pointer, or null.
inline Transform& TargetTransform(const void* target) {
    return *static_cast<Transform*>(const_cast<void*>(target));
}

// Zero and infinite durations both give 0. Progress handles the zero one before it uses this; the
// infinite one then stays at progress 0.
inline double Inverse(float duration) {
    return duration > 0 && std::isfinite(duration) ? 1.0 / static_cast<double>(duration) : 0.0;
}

}  // namespace

TweenEngine::TweenEngine() {
    static_assert(sizeof(Slot) == 128, "a tween slot is two cache lines");
    static_assert(sizeof(RotationData) <= sizeof(Slot::Data), "rotation values fit the slot");
    running_.reserve(kChunkSize);
    pendingFree_.reserve(64);
}

TweenEngine::~TweenEngine() {
    // The cache must not go on pointing at an engine that is being destroyed.
    if (cachedEngine_ == this) {
        cachedEngine_ = nullptr;
        cachedWorld_ = nullptr;
    }
    // Goes through the whole pool and not running_, because the children of a sequence are not
    // listed there. No OnKill runs here; only the references to the life tokens are given back.
    for (auto& chunk : chunks_)
        for (uint32_t k = 0; k < kChunkSize; ++k) {
            Slot& s = chunk->slots[k];
            if (s.token) s.token->Release();
            s.token = nullptr;
            if (s.flags & kLinked) chunk->callbacks[k].link->Release();
        }
}

TweenEngine& TweenEngine::Install(World& world) {
    // A second call for the same world returns the engine it already has.
    if (TweenEngine* e = world.GetSystem<TweenEngine>()) return *e;
    return world.EmplaceSystem<TweenEngine>();
}

TweenEngine* TweenEngine::Find(World& world) {
    TweenEngine* e = world.GetSystem<TweenEngine>();
    if (!e) {
        Log::Error("No tween engine in this world (TweenEngine::Install at setup): the tween does nothing");
        return nullptr;
    }
    // Only a successful lookup is cached, so a world that gets its engine later is still found.
    cachedWorld_ = &world;
    cachedEngine_ = e;
    return e;
}

// ---- Slots --------------------------------------------------------------------------------------------------

// A chunk at a time: the lowest index is handed out first, and a freed slot is the next one taken.
void TweenEngine::Grow() {
    const uint32_t base = static_cast<uint32_t>(chunks_.size()) * kChunkSize;
    // Chunks are held by pointer: when chunks_ itself reallocates, the slots stay in place and
    // references to them remain good.
    chunks_.push_back(std::make_unique<Chunk>());
    // Room for the whole pool, so that Release can give a slot back without an allocation.
    free_.reserve(chunks_.size() * kChunkSize);
    for (uint32_t i = kChunkSize; i-- > 0;) free_.push_back(base + i);
}

void TweenEngine::GrowSteps() {
    // Steps have a pool and index range of their own; kStepBit is added when a step is put into a
    // sequence.
    const uint32_t base = static_cast<uint32_t>(stepChunks_.size()) * kChunkSize;
    stepChunks_.push_back(std::make_unique<StepChunk>());
    freeSteps_.reserve(stepChunks_.size() * kChunkSize);
    for (uint32_t i = kChunkSize; i-- > 0;) freeSteps_.push_back(base + i);
}

// Takes a free slot, resets its settings and appends it to running_. The index comes back through
// i. The caller still has to fill in the values of the kind, and flags such as kLocal go in after
// this, since flags are cleared here.
template <TweenEngine::Kind kind>
inline TweenEngine::Slot& TweenEngine::Create(const void* target, LifeToken* token, float duration, uint32_t& i) {
    if (free_.empty()) Grow();
    i = free_.back();
    free_.pop_back();
    Slot& s = At(i);
    // Field by field: assigning a fresh Slot compiles to a slow block fill. The generation stays; the values of
    // the kind are set by the caller and at the start.
    s.flags = 0;
    s.kind = kind;
    s.state = State::Active;
    // A sequence stays linear so that the default ease bends its children once and not their
    // common timeline as well.
    s.ease = (kind == Kind::Sequence || kind == Kind::Callback) ? Ease::Linear : defaultEase_;
    s.loopType = LoopType::Restart;
    s.axis = kAllAxes;
    s.rotateMode = RotateMode::Fast;
    s.busy = 0;
    s.loops = 1;
    s.delay = 0;
    // Negative and NaN durations become 0, which ends the tween on its first play after the delay.
    s.duration = duration > 0 ? duration : 0;
    s.timeScale = 1;
    s.position = 0;
    s.invDuration = 0;
    s.token = token;
    s.target = target;
    // The slot keeps its own reference, so the token can still be asked after the object has gone.
    // Kill or the destructor gives it back.
    if (token) token->Retain();
    s.parent = kNone;
    // The place in running_, which lets Detach find the entry without a search. The entry repeats
    // the target and the sequence mark so that KillTweensOf can pass over others without reading
    // their slots.
    s.runIndex = static_cast<uint32_t>(running_.size());
    running_.push_back({target, i, kind == Kind::Sequence ? 1u : 0u});
    return s;
}

template <TweenEngine::Kind kind>
inline TweenEngine::Slot& TweenEngine::CreateOn(Transform& target, float duration, uint32_t& i) {
    return Create<kind>(&target, target.sceneObject().lifeToken(), duration, i);
}

// Takes a tween out of running_. The last entry is simply popped when no pass is running;
// otherwise a hole is left, because a pass further up the stack walks running_ by index.
inline void TweenEngine::Detach(uint32_t i) {
    Slot& s = At(i);
    if (s.runIndex == kNone) return;
    if (depth_ == 0 && s.runIndex + 1 == running_.size()) {
        running_.pop_back();
    } else {
        running_[s.runIndex].slot = kNone;
        ++holes_;
    }
    s.runIndex = kNone;
    // Compacts between passes once holes are both numerous and the majority: 65 holes in 100
    // entries are closed up, 65 in 200 are left.
    if (depth_ == 0 && holes_ > 64 && holes_ * 2 > running_.size()) CompactRunning();
}

// Moves the entries down in place. Their order stays, so tweens still play in the order they were
// listed, and each runIndex is rewritten to match, as Detach depends on it.
void TweenEngine::CompactRunning() {
    size_t w = 0;
    for (size_t r = 0; r < running_.size(); ++r) {
        if (running_[r].slot == kNone) continue;
        running_[w] = running_[r];
        At(running_[w].slot).runIndex = static_cast<uint32_t>(w);
        ++w;
    }
    running_.resize(w);
    holes_ = 0;
}

// Ends a tween at the values it has now. It is marked dead before any game code runs, so a second
// Kill from inside OnKill returns at once.
void TweenEngine::Kill(uint32_t i, bool runOnKill) {
    Slot& s = At(i);
    if (s.state != State::Active) return;
    s.state = State::Dead;
    // Handles carry the generation they were made with, so raising it cuts off those still held. A
    // count that wraps goes on at 1.
    if (++s.generation == 0) s.generation = 1;
    Detach(i);
    if (s.token) s.token->Release();
    s.token = nullptr;
    if (s.flags & kLinked) {
        CallbacksOf(i).link->Release();
        CallbacksOf(i).link = nullptr;
        s.flags &= static_cast<uint16_t>(~kLinked);
    }
    // Callback steps die with the sequence; they are freed with it.
    if (s.kind == Kind::Sequence)
        for (uint32_t c = s.x.sequence.first; c != kNone; c = ChildLinks(c).next)
            if (!(c & kStepBit)) Kill(c, false);
    // Children were killed without their OnKill; only the tween named in the call reports. The
    // callable itself is kept until Release, as it must not be destroyed while it runs.
    if (runOnKill && (s.flags & kOnKill) && CallbacksOf(i).onKill) {
        s.busy |= 1u << static_cast<unsigned>(TweenEvent::Kill);
        ++depth_;
        CallbacksOf(i).onKill();
        Leave();
    }
    // A child stays linked in its sequence and is freed together with it. Freeing it here would
    // break the walk along the list.
    if (s.parent == kNone) Retire(i);
}

// While depth_ is above 0, a caller may still hold a reference to this slot, so it must not be
// handed out again yet.
void TweenEngine::Retire(uint32_t i) {
    if (depth_ > 0) pendingFree_.push_back(i);
    else Release(i);
}

// Destroys the callables and returns the slot to the pool, for a sequence together with its
// children. The slot must already have been killed, since tokens and the generation are dealt with
// there.
void TweenEngine::Release(uint32_t i) {
    Slot& s = At(i);
    if (s.kind == Kind::Sequence)
        for (uint32_t c = s.x.sequence.first; c != kNone;) {
            // Read before the node goes back to its pool.
            const uint32_t next = ChildLinks(c).next;
            if (c & kStepBit) {
                StepAt(c).fn.Reset();
                freeSteps_.push_back(c & ~kStepBit);
            } else {
                Release(c);
            }
            c = next;
        }
    // Only the callbacks that were set: each one is a cache line of its own.
    if (s.flags & (kOnStart | kOnUpdate | kOnComplete | kOnKill | kOnValue | kGetter)) {
        Callbacks& cb = CallbacksOf(i);
        if (s.flags & kOnStart) cb.onStart.Reset();
        if (s.flags & kOnUpdate) cb.onUpdate.Reset();
        if (s.flags & kOnComplete) cb.onComplete.Reset();
        if (s.flags & kOnKill) cb.onKill.Reset();
        if (s.flags & kOnValue) cb.onValue.Reset();
        if (s.flags & kGetter) cb.getter.Reset();
    }
    s.state = State::Free;
    s.flags = 0;
    s.busy = 0;
    s.parent = kNone;
    free_.push_back(i);
}

// The counterpart of each ++depth_. Only the outermost call frees the waiting slots and considers
// closing the holes.
void TweenEngine::Leave() {
    if (--depth_ > 0) return;
    if (!pendingFree_.empty()) FreePending();
    if (holes_ > 64 && holes_ * 2 > running_.size()) CompactRunning();
}

void TweenEngine::FreePending() {
    for (size_t k = 0; k < pendingFree_.size(); ++k) Release(pendingFree_[k]);
    pendingFree_.clear();
}

// Runs one callback if it is set. Returns false when the tween did not survive it, and the caller
// must then leave the tween alone; without a callback the answer is true.
bool TweenEngine::Fire(uint32_t i, TweenEvent event) {
    Slot& s = At(i);
    Callbacks& cb = CallbacksOf(i);
    TweenCallback* fn = nullptr;
    switch (event) {
        case TweenEvent::Start: fn = (s.flags & kOnStart) ? &cb.onStart : nullptr; break;
        case TweenEvent::Update: fn = (s.flags & kOnUpdate) ? &cb.onUpdate : nullptr; break;
        case TweenEvent::Complete: fn = (s.flags & kOnComplete) ? &cb.onComplete : nullptr; break;
        case TweenEvent::Kill: fn = (s.flags & kOnKill) ? &cb.onKill : nullptr; break;
    }
    if (!fn || !*fn) return true;
    const uint32_t generation = s.generation;
    const uint8_t bit = static_cast<uint8_t>(1u << static_cast<unsigned>(event));
    // A callback can bring about its own event again. Only the outermost call clears the busy bit,
    // so CallbackSlot keeps refusing a replacement until the callable has really returned.
    const bool nested = s.busy & bit;
    s.busy |= bit;
    ++depth_;
    (*fn)();
    if (!nested) s.busy &= static_cast<uint8_t>(~bit);
    Leave();
    // The state alone is not enough: Leave may have freed the slot and it may be in use by a new
    // tween, which the generation shows.
    return s.state == State::Active && s.generation == generation;
}

bool TweenEngine::FireStep(uint32_t seq, uint32_t c) {
    Step& step = StepAt(c);
    // Set before the call, so that the step is not fired twice if its own code moves the sequence.
    step.fired = true;
    if (!step.fn) return true;
    const Slot& sq = At(seq);
    const uint32_t generation = sq.generation;
    // The step lives as long as its sequence, whose slot is only freed after this pass.
    ++depth_;
    step.fn();
    Leave();
    return sq.state == State::Active && sq.generation == generation;
}

void TweenEngine::Finish(uint32_t i) {
    // When OnComplete kills the tween itself, Fire returns false and the second kill is skipped.
    if (Fire(i, TweenEvent::Complete)) Kill(i, true);
}

// The delay counts once and not per loop: delay 0.5, duration 2 and 3 loops give 6.5. Endless
// tweens give infinity, which no position reaches.
double TweenEngine::FullDuration(const Slot& s) const {
    if (s.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(s.delay) + static_cast<double>(s.duration) * s.loops;
}

// ---- Playing ------------------------------------------------------------------------------------------------

inline float TweenEngine::Progress(const Slot& s, double pos) {
    // invDuration is 0 for an endless duration (zero speed): it holds the start.
    if (!(s.duration > 0)) return 1.0f;
    // Expects pos at or past the delay. With delay 1 and duration 2, pos 6 gives 2.5 cycles: two
    // loops done and the third half-way.
    const double cycles = (pos - s.delay) * s.invDuration;
    float progress;
    if (s.loops == 1) {
        progress = static_cast<float>(cycles);
    } else {
        const double n = FloorNonNegative(cycles);
        const float t = static_cast<float>(cycles - n);
        // Odd loops of a yoyo run backwards: 3.25 cycles give n = 3 and t = 0.25, so progress
        // 0.75.
        progress = (s.loopType == LoopType::Yoyo && (static_cast<int64_t>(n) & 1)) ? 1.0f - t : t;
    }
    return progress > 1.0f ? 1.0f : progress;
}

void TweenEngine::AfterUpdate(World& world) {
    const float dt = world.time().deltaTime();
    const float udt = world.time().unscaledDeltaTime();
    ++depth_;
    // Started transform tweens in the middle of their loops run no game code: their values are computed and
    // written a batch at a time. Anything that may run game code (value tweens, OnUpdate, completions) first
    // writes the batch, so that it sees every tween before it played, as in a plain pass.
    Batch batch;
    // Tweens started during the pass wait for the next frame.
    const size_t n = running_.size();
    // While depth_ is above 0, running_ is only appended to or given holes, so the first n indexes
    // stay good whatever callbacks do. Entries are read by index each time because an append can
    // move the array.
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = running_[k].slot;
        if (i == kNone) continue;
        Slot& s = At(i);
        if (TargetGone(i, s)) {
            Kill(i, false);  // no game code
            continue;
        }
        const uint16_t flags = s.flags;
        if (flags & kPaused) continue;
        const float step = ((flags & kIgnoreTimeScale) ? udt : dt) * s.timeScale;
        // No time passed, as with a time scale of 0: the tween is neither started nor written. NaN
        // stops here too.
        if (!(step > 0)) continue;
        const double pos = s.position + step;
        // What Play does for a started tween that does not end now, without its other cases.
        if ((flags & (kStarted | kOnUpdate)) == kStarted && s.kind != Kind::Sequence && pos >= s.delay &&
            (s.loops < 0 || pos < FullDuration(s))) {
            s.position = pos;
            const float progress = Progress(s, pos);
            // Depends on the order of the enum: the kinds that write a transform come before
            // Float.
            if (s.kind < Kind::Float) {
                Add(batch, s, progress);
                continue;
            }
            if (batch.count) WriteBatch(batch);
            // Nothing is done with this tween afterwards, so the result of Apply is not needed.
            Apply(i, s, progress);
            continue;
        }
        if (batch.count) WriteBatch(batch);
        const uint32_t generation = s.generation;
        // The first play, the delay, the last step and sequences all come through here. Finish
        // runs only if the slot still holds the tween that ended.
        if (Play(i, pos, true) == Status::Ended && s.generation == generation) Finish(i);
    }
    if (batch.count) WriteBatch(batch);
    // The loop is done with its indexes, so the holes can be closed although depth_ is still
    // raised.
    if (holes_ > 0) CompactRunning();
    Leave();
}

// Play with a check of the target first, for callers that have not made it themselves, such as a
// sequence moving its children. Gone means the tween must not be touched further; Ended leaves it
// to the caller to complete it.
TweenEngine::Status TweenEngine::Goto(uint32_t i, double pos, bool forward) {
    Slot& s = At(i);
    if (TargetGone(i, s)) {
        Kill(i, false);  // the target is gone: no callbacks, they may refer to it
        return Status::Gone;
    }
    return Play(i, pos, forward);
}

// Puts a tween at pos, which counts from its start with the delay included. A forward step that
// lands in the delay writes nothing.
TweenEngine::Status TweenEngine::Play(uint32_t i, double pos, bool forward) {
    Slot& s = At(i);
    if (s.kind == Kind::Sequence) return GotoSequence(i, pos, forward);
    if (pos < 0) pos = 0;
    s.position = pos;
    if (pos < s.delay) {
        // Moved back into the delay after it had started: the start value is written again.
        if (!forward && (s.flags & kStarted) && !Apply(i, s, 0.0f)) return Status::Gone;
        return Status::Running;
    }
    // Start values are read only now, after the delay, so they include whatever moved the target
    // until then.
    if (!(s.flags & kStarted) && !Startup(i)) return Status::Gone;

    bool ended = false;
    float progress;
    // Has to come after Startup, which turns the speed of a speed-based tween into its duration.
    if (s.loops >= 0 && pos >= FullDuration(s)) {
        ended = true;
        // A yoyo with an even number of loops ends where it began: 2 loops give 0 and 3 loops give
        // 1.
        progress = (s.loopType == LoopType::Yoyo && ((s.loops - 1) & 1)) ? 0.0f : 1.0f;
    } else {
        progress = Progress(s, pos);
    }
    if (!Apply(i, s, progress)) return Status::Gone;
    // OnUpdate also runs in the step that ends the tween, before its OnComplete.
    if ((s.flags & kOnUpdate) && !Fire(i, TweenEvent::Update)) return Status::Gone;
    return ended ? Status::Ended : Status::Running;
}

// Reads the start value, adds it to a relative target, settles the duration and fires OnStart.
// Returns false if game code ended the tween on the way.
bool TweenEngine::Startup(uint32_t i) {
    Slot& s = At(i);
    Transform* tr = static_cast<Transform*>(const_cast<void*>(s.target));
    const bool local = s.flags & kLocal;
    const bool relative = s.flags & kRelative;
    auto& v = s.x.lerp;
    float distance = -1.0f;  // what a speed-based tween covers; negative for kinds timed in seconds only
    switch (s.kind) {
        case Kind::Position:
        case Kind::Scale: {
            const Vec3 cur = s.kind == Kind::Scale ? tr->localScale() : ReadPosition(*tr, local);
            if (s.axis == kAllAxes) {
                v.from = cur;
                if (relative) v.to += cur;
                distance = glm::length(v.to - v.from);
            } else {
                // A tween of one axis keeps its numbers in the x components, whichever axis it
                // drives.
                v.from.x = cur[s.axis];
                if (relative) v.to.x += v.from.x;
                distance = std::fabs(v.to.x - v.from.x);
            }
            break;
        }
        case Kind::Rotation: distance = StartRotation(s, *tr); break;
        // Punch and Jump leave distance negative, so their duration stays in seconds even with
        // kSpeedBased set.
        case Kind::Punch: s.x.punch.from = tr->localScale(); break;
        case Kind::Jump:
            v.from = ReadPosition(*tr, local);
            if (relative) v.to += v.from;
            break;
        case Kind::Float:
            if (s.flags & kGetter) {
                const uint32_t generation = s.generation;
                // The getter is game code and may kill this tween. depth_ keeps the slot from
                // being reused until the check below.
                ++depth_;
                const float value = CallbacksOf(i).getter();
                Leave();
                if (s.state != State::Active || s.generation != generation) return false;
                v.from.x = value;
            }
            if (relative) v.to.x += v.from.x;
            distance = std::fabs(v.to.x - v.from.x);
            break;
        case Kind::Callback:
        case Kind::Sequence: break;
    }
    // Set before OnStart fires, so that a callback that moves this tween does not start it again.
    s.flags |= kStarted;
    if ((s.flags & kSpeedBased) && distance >= 0.0f) {
        // Until now the duration field held the speed: a distance of 10 at speed 4 takes 2.5
        // seconds. No distance gives 0, which ends at once.
        const float speed = s.duration;
        // Zero speed never arrives; an infinite duration holds the start value.
        s.duration = distance > 0 ? (speed > 0 ? distance / speed : std::numeric_limits<float>::infinity()) : 0.0f;
    }
    s.invDuration = Inverse(s.duration);
    return Fire(i, TweenEvent::Start);
}

// Reads the start rotation and prepares the Euler path; returns the distance in degrees for speed-based timing.
float TweenEngine::StartRotation(Slot& s, Transform& tr) {
    RotationData& r = s.x.rotation;
    const Quat q = ReadRotation(tr, s.flags & kLocal);
    StoreQuat(r.start, q);
    const Vec3 start = math::ToEuler(q);
    Vec3 target = Load(r.target);
    if (s.flags & kRelative) target = target + start;
    // The end is made from the target angles themselves and not from the path, so the tween
    // finishes exactly on what was asked for.
    StoreQuat(r.end, math::Euler(target));
    Vec3 turn = target - start;
    // From 350 to 10 the plain turn is -340; Fast makes it 20, and the path runs from 350 to 370.
    if (s.rotateMode == RotateMode::Fast)
        turn = Vec3(ShortestTurn(turn.x), ShortestTurn(turn.y), ShortestTurn(turn.z));
    const Vec3 to = start + turn;
    Store(r.path.from, start);
    Store(r.path.to, to);
    // The length of the three Euler turns as a vector, not the angle between the two rotations:
    // turns of 30 and 40 degrees count as 50.
    return glm::length(to - start);
}

Quat TweenEngine::RotationAt(const Slot& s, float e) {
    const RotationData& r = s.x.rotation;
    if (e == 1.0f) return LoadQuat(r.end);
    if (e == 0.0f) return LoadQuat(r.start);
    // Goes through the same routine as the batches, with one lane filled, so a rotation comes out
    // alike on both ways.
    motion::EulerBlock block = {};
    for (int a = 0; a < 3; ++a) block[a][0] = Mix(r.path.from[a], r.path.to[a], e);
    Quat q;
    motion::EulerRotations(&block, &q, 1);
    return q;
}

// Computes the value at a progress and writes it at once. It returns false only when the callback
// of a Float tween ended that tween.
bool TweenEngine::Apply(uint32_t i, Slot& s, float progress) {
    switch (s.kind) {
        case Kind::Position:
        case Kind::Rotation:
        case Kind::Scale:
        case Kind::Punch:
        case Kind::Jump: {
            Value value;
            Evaluate(s, progress, value);
            Write(s, value);
            return true;
        }
        case Kind::Float: {
            if (!(s.flags & kOnValue)) return true;
            const float value = Mix(s.x.lerp.from.x, s.x.lerp.to.x, Eased(s.ease, progress));
            const uint32_t generation = s.generation;
            ++depth_;
            CallbacksOf(i).onValue(value);
            Leave();
            return s.state == State::Active && s.generation == generation;
        }
        case Kind::Callback:
        case Kind::Sequence: break;
    }
    return true;
}

// Swings between keys that decay to zero: +punch, -punch x elasticity, +punch, ... 0. Each swing is eased on its
// own, so the last key lands exactly on the start scale.
void TweenEngine::EvaluatePunch(const Slot& s, float progress, Value& out) {
    const auto& p = s.x.punch;
    // The number of swings grows with the duration: vibrato 10 over 0.5 seconds gives 5. At least
    // two are needed, one out and one back.
    const int keys = std::max(2, static_cast<int>(static_cast<float>(p.vibrato) * s.duration));
    const Vec3 punch = p.punch;
    const float elasticity = p.elasticity;
    const float strengthStep = 1.0f / static_cast<float>(keys);
    // With 5 keys and elasticity 0.5 the factors are 1, -0.4, 0.6, -0.2 and 0. Key -1 is the
    // resting scale from which the first swing starts.
    auto key = [&](int k) -> Vec3 {
        if (k < 0 || k >= keys - 1) return Vec3(0.0f);
        if (k == 0) return punch;
        const float decay = 1.0f - strengthStep * static_cast<float>(k);
        return punch * ((k & 1) ? -elasticity * decay : decay);
    };
    const float x = progress * static_cast<float>(keys);
    // Progress 0.5 of 5 keys is x = 2.5, half-way from key 1 to key 2. At progress 1 the limit
    // keeps k at the last key, whose swing is then complete.
    const int k = std::min(static_cast<int>(x), keys - 1);
    const float e = Eased(s.ease, x - static_cast<float>(k));
    out.vector = p.from + Mix(key(k - 1), key(k), e);
}

// Only computes: the result goes into the vector or the rotation of out depending on the kind, and
// Write has to read the same one. For one axis only vector.x is set.
inline void TweenEngine::Evaluate(const Slot& s, float progress, Value& out) {
    const auto& v = s.x.lerp;
    switch (s.kind) {
        case Kind::Position:
        case Kind::Scale: {
            const float e = Eased(s.ease, progress);
            if (s.axis == kAllAxes) out.vector = Mix(v.from, v.to, e);
            else out.vector.x = Mix(v.from.x, v.to.x, e);
            break;
        }
        case Kind::Rotation: out.rotation = RotationAt(s, Eased(s.ease, progress)); break;
        case Kind::Jump: {
            const float e = Eased(s.ease, progress);
            out.vector = v.to;
            if (e != 1.0f) {
                out.vector = Mix(v.from, v.to, e);
                // The hop is added on top of the straight path: with 3 jumps, e = 0.5 is phase
                // 1.5, the top of the second jump. An ease that leaves 0..1 still works, as Hop
                // takes the fraction with a true floor.
                out.vector.y += v.power * Hop(e * static_cast<float>(v.jumps));
            }
            break;
        }
        case Kind::Punch: EvaluatePunch(s, progress, out); break;
        case Kind::Float:
        case Kind::Callback:
        case Kind::Sequence: break;
    }
}

inline void TweenEngine::Write(const Slot& s, const Value& value) {
    Transform& tr = TargetTransform(s.target);
    const bool local = s.flags & kLocal;
    switch (s.kind) {
        case Kind::Position:
        case Kind::Jump:
            if (s.axis == kAllAxes) {
                WritePosition(tr, local, value.vector);
            } else {
                // The other two components are read at the moment of writing, so separate tweens
                // on x and y of one object do not undo each other.
                Vec3 p = ReadPosition(tr, local);
                p[s.axis] = value.vector.x;
                WritePosition(tr, local, p);
            }
            break;
        case Kind::Rotation: WriteRotation(tr, local, value.rotation); break;
        case Kind::Scale:
        case Kind::Punch:
            if (s.axis == kAllAxes) {
                tr.SetLocalScale(value.vector);
            } else {
                Vec3 scale = tr.localScale();
                scale[s.axis] = value.vector.x;
                tr.SetLocalScale(scale);
            }
            break;
        case Kind::Float:
        case Kind::Callback:
        case Kind::Sequence: break;
    }
}

// Queues one value for WriteBatch. The slot is kept by pointer, so a batch has to be written
// before any code runs that could kill or reuse it.
inline void TweenEngine::Add(Batch& batch, Slot& s, float progress) {
    Batch::Pending& p = batch.pending[batch.count++];
    p.slot = &s;
    if (s.kind == Kind::Rotation) {
        // Rotations store the eased progress in the batch, the other kinds the plain one.
        // WriteBatch relies on this difference.
        progress = Eased(s.ease, progress);
        const size_t r = batch.rotations++;
        p.rotation = static_cast<uint32_t>(r);
        // Both ends take the exact rotations; their lanes still get the path's (finite) angles, unused.
        const auto& path = s.x.rotation.path;
        // A block holds four rotations, with a row of four floats per axis, so steps of 4 go from
        // x to y to z. Rotation 6 is lane 2 of block 1.
        float* lane = &batch.angles[r / 4][0][r % 4];
        lane[0] = Mix(path.from[0], path.to[0], progress);
        lane[4] = Mix(path.from[1], path.to[1], progress);
        lane[8] = Mix(path.from[2], path.to[2], progress);
    }
    p.progress = progress;
    // Written as soon as it is full, which keeps the next index within the arrays.
    if (batch.count == Batch::kSize) WriteBatch(batch);
}

// Other kinds compute little: their values are computed right where they are written. The arithmetic of
// Evaluate and Write, one kind at a time.
inline void TweenEngine::EvaluateAndWrite(const Slot& s, float progress) {
    // A change in the arithmetic of Evaluate or Write has to be made here too. The middle of a
    // tween comes through here and its last step through Apply, and a difference would show as a
    // jump.
    Transform& tr = TargetTransform(s.target);
    const bool local = s.flags & kLocal;
    const auto& v = s.x.lerp;
    switch (s.kind) {
        case Kind::Position: {
            const float e = Eased(s.ease, progress);
            if (s.axis == kAllAxes) {
                WritePosition(tr, local, Mix(v.from, v.to, e));
            } else {
                Vec3 p = ReadPosition(tr, local);
                p[s.axis] = Mix(v.from.x, v.to.x, e);
                WritePosition(tr, local, p);
            }
            break;
        }
        case Kind::Scale: {
            const float e = Eased(s.ease, progress);
            if (s.axis == kAllAxes) {
                tr.SetLocalScale(Mix(v.from, v.to, e));
            } else {
                Vec3 scale = tr.localScale();
                scale[s.axis] = Mix(v.from.x, v.to.x, e);
                tr.SetLocalScale(scale);
            }
            break;
        }
        case Kind::Jump: {
            const float e = Eased(s.ease, progress);
            Vec3 p = v.to;
            if (e != 1.0f) {
                p = Mix(v.from, v.to, e);
                p.y += v.power * Hop(e * static_cast<float>(v.jumps));
            }
            WritePosition(tr, local, p);
            break;
        }
        default: {
            Value value;
            Evaluate(s, progress, value);
            Write(s, value);
            break;
        }
    }
}

void TweenEngine::WriteBatch(Batch& batch) {
    // The rotations first, four at a time, then every write in order.
    if (const size_t n = batch.rotations) {
        // Unused lanes of the last block are computed along, so they get a defined value: with 6
        // rotations, lanes 2 and 3 of the second block are set to 0.
        if (n % 4 > 1)  // a lone rotation in the last block reads only its own angles
            for (size_t r = n; r % 4; ++r)
                for (int a = 0; a < 3; ++a) batch.angles[r / 4][a][r % 4] = 0.0f;
        motion::EulerRotations(batch.angles, batch.quats, n);
    }
    // Writes happen in the order of Add. When two tweens drive the same value, the later one wins,
    // as it would without batches.
    for (size_t k = 0; k < batch.count; ++k) {
        const Batch::Pending& p = batch.pending[k];
        const Slot& s = *p.slot;
        if (s.kind != Kind::Rotation) {
            EvaluateAndWrite(s, p.progress);
            continue;
        }
        // The eased progress: both ends take the exact rotations.
        const float e = p.progress;
        const Quat q = e == 1.0f   ? LoadQuat(s.x.rotation.end)
                       : e == 0.0f ? LoadQuat(s.x.rotation.start)
                                   : batch.quats[p.rotation];
        WriteRotation(TargetTransform(s.target), s.flags & kLocal, q);
    }
    // The same batch is filled again during the pass.
    batch.count = 0;
    batch.rotations = 0;
}

// Works out which loop pos falls in and where the playhead stands in it, then moves the children
// from the old playhead to the new one. The slot's sequence.time and sequence.loop remember that
// place between calls. Children can run game code, so a false result from them ends the call at
// once.
TweenEngine::Status TweenEngine::GotoSequence(uint32_t i, double pos, bool forward) {
    Slot& s = At(i);
    const uint32_t generation = s.generation;
    auto alive = [&] { return s.state == State::Active && s.generation == generation; };
    if (pos < 0) pos = 0;
    s.position = pos;
    // When moving back, landing exactly on the end of the delay already counts as a full rewind.
    if (pos < s.delay || (!forward && pos <= s.delay)) {
        if (!forward && (s.flags & kStarted)) {
            // Rewound by a parent: everything back to its start.
            if (!MoveChildren(i, s.x.sequence.time, 0)) return Status::Gone;
            s.x.sequence.time = 0;
            s.x.sequence.loop = 0;
        }
        return Status::Running;
    }
    if (!(s.flags & kStarted)) {
        s.flags |= kStarted;
        s.x.sequence.time = 0;
        s.x.sequence.loop = 0;
        if (!Fire(i, TweenEvent::Start)) return Status::Gone;
    }

    const bool yoyo = s.loopType == LoopType::Yoyo;
    const double D = s.duration;
    const bool ended = s.loops >= 0 && pos >= FullDuration(s);
    if (!(D > 0)) {
        // A timeline of no length (callbacks, or only a delay): one pass per loop, an endless one once per update.
        const int64_t passes = ended ? s.loops - s.x.sequence.loop : 1;
        for (int64_t p = 0; p < passes && p < kMaxLoopPassesPerUpdate; ++p) {
            // Rewinding before the second and later passes lets steps that have fired fire again.
            if (s.x.sequence.loop > 0 && !RewindChildren(i)) return Status::Gone;
            if (!MoveChildren(i, 0, 0)) return Status::Gone;
            ++s.x.sequence.loop;
        }
    } else {
        int64_t loop;
        double within;
        // Past the end, the playhead goes to the very end of the last loop, however far pos
        // overshoots.
        if (ended) {
            loop = s.loops - 1;
            within = D;
        } else {
            const double local = pos - s.delay;
            // With delay 0.5 and duration 2, pos 5.5 gives local 5: loop 2, counted from 0, with 1
            // second played in it.
            const double n = std::floor(local / D);
            loop = static_cast<int64_t>(n);
            within = std::min(local - n * D, D);
        }
        // Turns the time within a loop into a playhead position. With a duration of 4, one second
        // into an odd yoyo loop is 3. The clamp keeps an ease that overshoots inside the timeline.
        auto timeline = [&](int64_t l, double w) {
            double u = w / D;
            if (yoyo && (l & 1)) u = 1.0 - u;
            if (s.ease != Ease::Linear) u = EvaluateEase(s.ease, static_cast<float>(u));
            return std::clamp(u, 0.0, 1.0) * D;
        };
        const double target = timeline(loop, within);
        // Within one loop the ease may even take the playhead back; MoveChildren picks the
        // direction from the two times.
        if (loop == s.x.sequence.loop) {
            if (!MoveChildren(i, s.x.sequence.time, target)) return Status::Gone;
        } else {
            // When the step enters a later loop, the old loop is first played to its own end,
            // which is 0 if it ran backwards. This way the tweens and callbacks left in it are not
            // skipped.
            const bool wasBackward = yoyo && (s.x.sequence.loop & 1);
            if (!MoveChildren(i, s.x.sequence.time, wasBackward ? 0 : D)) return Status::Gone;
            int64_t first = s.x.sequence.loop + 1;
            // Going from loop 0 to loop 100 starts again at loop 36; the loops between are left
            // out.
            if (loop - first > kMaxLoopPassesPerUpdate) first = loop - kMaxLoopPassesPerUpdate;
            for (int64_t l = first; l <= loop; ++l) {
                const bool backward = yoyo && (l & 1);
                // A restart puts the children back before each loop. A yoyo needs no rewind, as
                // its next loop plays back over them.
                if (!yoyo && !RewindChildren(i)) return Status::Gone;
                const double start = backward ? D : 0;
                const double end = l == loop ? target : (backward ? 0 : D);
                if (!MoveChildren(i, start, end)) return Status::Gone;
            }
        }
        if (!alive()) return Status::Gone;
        // Stored only once the children have moved and the sequence is known to be alive.
        s.x.sequence.time = target;
        s.x.sequence.loop = loop;
    }
    if (!alive()) return Status::Gone;
    if ((s.flags & kOnUpdate) && !Fire(i, TweenEvent::Update)) return Status::Gone;
    return ended ? Status::Ended : Status::Running;
}

// Moves the playhead over the children. Equal times count as forward, so a move from 0 to 0 still
// fires steps placed at 0. Returns false as soon as the sequence itself has ended.
bool TweenEngine::MoveChildren(uint32_t seq, double from, double to) {
    Slot& sq = At(seq);
    const uint32_t generation = sq.generation;
    auto alive = [&] { return sq.state == State::Active && sq.generation == generation; };
    if (to >= from) {
        // The list is in the order of adding, not of insert time, so each child is tested against
        // its own time.
        for (uint32_t c = sq.x.sequence.first; c != kNone;) {
            if (c & kStepBit) {
                const Step& step = StepAt(c);
                const uint32_t next = step.links.next;
                if (!step.fired && to >= step.links.insertTime && !FireStep(seq, c)) return false;
                c = next;
                continue;
            }
            Slot& ch = At(c);
            const Links& place = LinksOf(c);
            const uint32_t next = place.next;
            if (ch.state == State::Active && !(ch.flags & kCompleteFired) && to >= place.insertTime) {
                const double full = FullDuration(ch);
                // The child gets time of its own, cut at its length: inserted at 2 and 1 second
                // long, it gets 1 when the playhead is at 5, and ends.
                const Status st = Goto(c, std::min(to - place.insertTime, full), true);
                if (!alive()) return false;
                if (st == Status::Ended && ch.state == State::Active) {
                    // A finished child is only marked and not killed, because a later loop or a
                    // backward move may need it again.
                    ch.flags |= kCompleteFired;
                    Fire(c, TweenEvent::Complete);
                    if (!alive()) return false;
                }
            }
            c = next;
        }
    } else {
        // Backwards from last to first: where two children drive the same value, the one added
        // earlier writes last and its value remains.
        for (uint32_t c = sq.x.sequence.last; c != kNone;) {
            if (c & kStepBit) {
                Step& step = StepAt(c);
                // Steps do not fire on the way back; passing one only makes it ready for the next
                // forward pass.
                if (to < step.links.insertTime) step.fired = false;
                c = step.links.prev;
                continue;
            }
            Slot& ch = At(c);
            const Links& place = LinksOf(c);
            const uint32_t prev = place.prev;
            if (ch.state == State::Active && to < place.insertTime + FullDuration(ch)) {
                // The playhead is before the child's end again, so it may complete once more.
                ch.flags &= ~kCompleteFired;
                if ((ch.flags & kStarted) && ch.kind != Kind::Callback) {
                    // A child that lies wholly after the playhead goes to 0, its start value.
                    Goto(c, std::max(to - place.insertTime, 0.0), false);
                    if (!alive()) return false;
                }
            }
            c = prev;
        }
    }
    return true;
}

// Puts all children back to their start for a new loop, last to first for the same reason as in a
// backward move. It does not look at insert times.
bool TweenEngine::RewindChildren(uint32_t seq) {
    Slot& sq = At(seq);
    const uint32_t generation = sq.generation;
    for (uint32_t c = sq.x.sequence.last; c != kNone;) {
        if (c & kStepBit) {
            Step& step = StepAt(c);
            step.fired = false;
            c = step.links.prev;
            continue;
        }
        Slot& ch = At(c);
        const uint32_t prev = LinksOf(c).prev;
        if (ch.state == State::Active) {
            ch.flags &= ~kCompleteFired;
            if ((ch.flags & kStarted) && ch.kind != Kind::Callback) {
                // kStarted stays set, so the start values read the first time are used again and
                // each loop runs the same path.
                Goto(c, 0, false);
                if (sq.state != State::Active || sq.generation != generation) return false;
            }
        }
        c = prev;
    }
    return true;
}

void TweenEngine::CompleteNow(uint32_t i) {
    Slot& s = At(i);
    if (s.state != State::Active) return;
    if (s.parent != kNone) {
        Log::Warning("Complete() on a tween inside a sequence does nothing: complete the sequence");
        return;
    }
    const uint32_t generation = s.generation;
    // Held over all steps below, so that the slot cannot be freed and reused between them while s
    // is in use.
    ++depth_;
    // Start it first: a speed-based tween learns its duration only then.
    if (!(s.flags & kStarted) && Goto(i, std::max(s.position, static_cast<double>(s.delay)), true) == Status::Gone) {
        Leave();
        return;
    }
    if (s.state == State::Active && s.generation == generation) {
        if (s.loops < 0) {
            const double local = std::max(s.position - s.delay, 0.0);
            // An endless tween stops at the end of the loop it is in: 5 seconds into loops of 2
            // seconds makes 3 loops, an end at 6.
            const double loops = s.duration > 0 ? std::floor(local / s.duration) + 1 : 1;
            s.loops = static_cast<int32_t>(std::min(loops, 2147483647.0));
        }
        // Ended is checked together with the generation, because the callbacks of this last step
        // may have killed the tween.
        if (Goto(i, FullDuration(s), true) == Status::Ended && s.state == State::Active && s.generation == generation)
            Finish(i);
    }
    Leave();
}

// ---- Starting -----------------------------------------------------------------------------------------------

Tween TweenEngine::Move(Transform& target, const Vec3& to, float duration) {
    uint32_t i;
    Slot& s = CreateOn<Kind::Position>(target, duration, i);
    // Only the goal is stored; the start position is read by Startup when the tween begins to
    // play.
    s.x.lerp.to = to;
    return MakeTween(i, s);
}

Tween TweenEngine::LocalMove(Transform& target, const Vec3& to, float duration) {
    uint32_t i;
    Slot& s = CreateOn<Kind::Position>(target, duration, i);
    s.x.lerp.to = to;
    s.flags |= kLocal;
    return MakeTween(i, s);
}

Tween TweenEngine::MoveAxis(Transform& target, int axis, float to, float duration) {
    uint32_t i;
    Slot& s = CreateOn<Kind::Position>(target, duration, i);
    // An axis outside the range goes to the nearest one: 5 becomes 2, z.
    s.axis = static_cast<uint8_t>(std::clamp(axis, 0, 2));
    s.x.lerp.to.x = to;
    return MakeTween(i, s);
}

Tween TweenEngine::LocalMoveAxis(Transform& target, int axis, float to, float duration) {
    uint32_t i;
    Slot& s = CreateOn<Kind::Position>(target, duration, i);
    s.axis = static_cast<uint8_t>(std::clamp(axis, 0, 2));
    s.x.lerp.to.x = to;
    s.flags |= kLocal;
    return MakeTween(i, s);
}

Tween TweenEngine::Rotate(Transform& target, const Vec3& eulerDegrees, float duration, RotateMode mode) {
    uint32_t i;
    Slot& s = CreateOn<Kind::Rotation>(target, duration, i);
    // Kept as plain Euler angles until StartRotation, which needs the current rotation to choose
    // the path.
    Store(s.x.rotation.target, eulerDegrees);
    s.rotateMode = mode;
    return MakeTween(i, s);
}

Tween TweenEngine::LocalRotate(Transform& target, const Vec3& eulerDegrees, float duration, RotateMode mode) {
    uint32_t i;
    Slot& s = CreateOn<Kind::Rotation>(target, duration, i);
    Store(s.x.rotation.target, eulerDegrees);
    s.rotateMode = mode;
    s.flags |= kLocal;
    return MakeTween(i, s);
}

Tween TweenEngine::Scale(Transform& target, const Vec3& to, float duration) {
    uint32_t i;
    Slot& s = CreateOn<Kind::Scale>(target, duration, i);
    s.x.lerp.to = to;
    return MakeTween(i, s);
}

Tween TweenEngine::ScaleAxis(Transform& target, int axis, float to, float duration) {
    uint32_t i;
    Slot& s = CreateOn<Kind::Scale>(target, duration, i);
    s.axis = static_cast<uint8_t>(std::clamp(axis, 0, 2));
    s.x.lerp.to.x = to;
    return MakeTween(i, s);
}

Tween TweenEngine::PunchScale(Transform& target, const Vec3& punch, float duration, int vibrato, float elasticity) {
    uint32_t i;
    Slot& s = CreateOn<Kind::Punch>(target, duration, i);
    s.x.punch.punch = punch;
    s.x.punch.vibrato = std::max(vibrato, 0);
    // With 0 the scale does not swing to the opposite side, with 1 it swings as far as the decay
    // allows.
    s.x.punch.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return MakeTween(i, s);
}

Tween TweenEngine::Jump(Transform& target, const Vec3& to, float power, int jumps, float duration, bool local) {
    uint32_t i;
    Slot& s = CreateOn<Kind::Jump>(target, duration, i);
    s.x.lerp.to = to;
    s.x.lerp.power = power;
    // At least one jump, so that a count of 0 still gives an arc.
    s.x.lerp.jumps = std::max(jumps, 1);
    if (local) s.flags |= kLocal;
    return MakeTween(i, s);
}

Tween TweenEngine::Float(const Component* owner, float from, float to, float duration, TweenValueCallback onValue) {
    uint32_t i;
    // The owner is the target, so KillTweensOf on it ends the tween. Without an owner there is no
    // token, and the tween is not bound to the life of an object.
    Slot& s = Create<Kind::Float>(owner, owner ? owner->lifeToken() : nullptr, duration, i);
    s.axis = 0;
    s.x.lerp.from.x = from;
    s.x.lerp.to.x = to;
    if (onValue) {
        CallbacksOf(i).onValue = std::move(onValue);
        s.flags |= kOnValue;
    }
    return MakeTween(i, s);
}

Tween TweenEngine::To(Component& target, TweenGetter get, TweenValueCallback set, float to, float duration) {
    // The start of 0 is a placeholder: with a getter, Startup replaces it by the value read when
    // the tween begins. Without one the tween really starts from 0.
    Tween t = Float(&target, 0.0f, to, duration, std::move(set));
    if (get) {
        CallbacksOf(t.id().slot).getter = std::move(get);
        At(t.id().slot).flags |= kGetter;
    }
    return t;
}

// A tween of no length whose delay is the waiting time. The function is its OnComplete, so Play
// reports the end once the delay has passed and Finish calls it.
Tween TweenEngine::DelayedCall(const Component* owner, float delay, TweenCallback fn, bool ignoreTimeScale) {
    uint32_t i;
    Slot& s = Create<Kind::Callback>(owner, owner ? owner->lifeToken() : nullptr, 0.0f, i);
    s.delay = delay > 0 ? delay : 0;
    if (ignoreTimeScale) s.flags |= kIgnoreTimeScale;
    if (fn) {
        CallbacksOf(i).onComplete = std::move(fn);
        s.flags |= kOnComplete;
    }
    return MakeTween(i, s);
}

Sequence TweenEngine::NewSequence(const Component* owner) {
    uint32_t i;
    // Starts with no length. Placing tweens and callbacks extends the duration.
    Slot& s = Create<Kind::Sequence>(owner, owner ? owner->lifeToken() : nullptr, 0.0f, i);
    SequenceData& q = s.x.sequence;
    q.first = q.last = kNone;
    q.lastInsert = 0;
    q.time = 0;
    q.loop = 0;
    return Sequence(TweenId{this, i, s.generation});
}

// ---- Killing ------------------------------------------------------------------------------------------------

int TweenEngine::KillTweensOf(const void* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // With depth_ raised, killed entries become holes and slots are not reused, so the walk can go
    // on.
    ++depth_;
    // Tweens started by callbacks during the walk come after n and are spared.
    const size_t n = running_.size();
    for (size_t k = 0; k < n; ++k) {
        const Entry e = running_[k];
        if (e.slot == kNone) continue;
        if (e.target == target) {
            // When this finishes the tween, the Kill after it finds it dead and does nothing. It
            // still has work to do if the tween did not complete.
            if (complete) CompleteNow(e.slot);
            Kill(e.slot, true);
            ++count;
        } else if (e.isSequence) {
            count += KillChildrenOf(e.slot, target);
        }
    }
    Leave();
    return count;
}

int TweenEngine::KillChildrenOf(uint32_t seq, const void* target) {
    int count = 0;
    // A killed child stays in the list, so following next from it still works. The sequence plays
    // on and skips it by its state.
    for (uint32_t c = At(seq).x.sequence.first; c != kNone; c = ChildLinks(c).next) {
        if (c & kStepBit) continue;
        Slot& ch = At(c);
        if (ch.state != State::Active) continue;
        if (ch.target == target) {
            Kill(c, true);
            ++count;
        } else if (ch.kind == Kind::Sequence) {
            count += KillChildrenOf(c, target);
        }
    }
    return count;
}

// Goes through running_ only: children end and are counted with their sequence.
int TweenEngine::KillAll(bool complete) {
    int count = 0;
    ++depth_;
    const size_t n = running_.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = running_[k].slot;
        if (i == kNone) continue;
        if (complete) CompleteNow(i);
        Kill(i, true);
        ++count;
    }
    Leave();
    return count;
}

// ---- Handle operations --------------------------------------------------------------------------------------

void TweenEngine::SetLink(const TweenId& id, LifeToken* token) {
    Slot* s = Live(id);
    if (!s) return;
    Callbacks& cb = CallbacksOf(id.slot);
    // The new reference is taken before the old one is given back, so setting the same token again
    // cannot drop its last reference. A null token removes the link.
    if (token) token->Retain();
    if (s->flags & kLinked) cb.link->Release();
    cb.link = token;
    if (token) s->flags |= kLinked;
    else s->flags &= static_cast<uint16_t>(~kLinked);
}

bool TweenEngine::Editable(const Slot& s, const char* what) const {
    // A sequence adds the length of a child to its own when the child is placed, so a later change
    // of the child would not be counted.
    if (s.parent == kNone) return true;
    Log::Warning(std::string(what) + " on a tween inside a sequence is ignored: set it before adding the tween");
    return false;
}

// Gives the place where the caller stores a new callback, or null if it must not. The flag is set
// here already; Fire also tests the callable, so an empty one does no harm.
TweenCallback* TweenEngine::CallbackSlot(const TweenId& id, TweenEvent event) {
    Slot* s = Live(id);
    if (!s) return nullptr;
    // Replacing a callback from inside itself would destroy the callable that is running.
    if (s->busy & (1u << static_cast<unsigned>(event))) {
        Log::Warning("A tween callback cannot replace itself while it runs; the new one is ignored");
        return nullptr;
    }
    Callbacks& cb = CallbacksOf(id.slot);
    switch (event) {
        case TweenEvent::Start: s->flags |= kOnStart; return &cb.onStart;
        case TweenEvent::Update: s->flags |= kOnUpdate; return &cb.onUpdate;
        case TweenEvent::Complete: s->flags |= kOnComplete; return &cb.onComplete;
        case TweenEvent::Kill: s->flags |= kOnKill; return &cb.onKill;
    }
    return nullptr;
}

// Appends to the end of the list. Slots and steps share one list, told apart by kStepBit in the
// index.
inline void TweenEngine::Link(Slot& sq, uint32_t child, float insertTime) {
    Links& place = ChildLinks(child);
    place.prev = sq.x.sequence.last;
    place.next = kNone;
    place.insertTime = insertTime;
    if (sq.x.sequence.last != kNone) ChildLinks(sq.x.sequence.last).next = child;
    else sq.x.sequence.first = child;
    sq.x.sequence.last = child;
}

bool TweenEngine::TakesNoMore(const Slot& sq) {
    if ((sq.flags & kStarted) || sq.position > 0) {
        Log::Error("Sequence: tweens can only be added before the sequence starts playing");
        return true;
    }
    // The outer sequence has already counted the length of the inner one, so that must not grow.
    if (sq.parent != kNone) {
        Log::Error("Sequence: a sequence inside another sequence cannot take more tweens");
        return true;
    }
    return false;
}

// Returns true when the tween can be placed after all, if need be with its settings adjusted, and
// false when it is refused. Place reads the result in this sense.
bool TweenEngine::PlaceRefused(Slot* sq, Slot* ch) {
    if (!sq || sq->kind != Kind::Sequence) return false;
    if (!ch) {
        Log::Warning("Sequence: the tween to add is not alive (ended, killed, or of another world)");
        return false;
    }
    if (TakesNoMore(*sq)) return false;
    if (ch == sq || ch->parent != kNone) {
        Log::Error("Sequence: the tween is already part of a sequence");
        return false;
    }
    if ((ch->flags & kStarted) || ch->position > 0) {
        Log::Error("Sequence: the tween to add has already started playing");
        return false;
    }
    if (ch->loops < 0) {
        Log::Warning("Sequence: an endless tween plays one loop inside a sequence");
        // An endless child would make the length of the sequence infinite.
        ch->loops = 1;
    }
    if (ch->flags & kSpeedBased) {
        Log::Warning("Sequence: a speed-based tween inside a sequence takes its duration as seconds");
        // Startup would otherwise replace the duration later, after the sequence has counted it.
        ch->flags &= static_cast<uint16_t>(~kSpeedBased);
    }
    return true;
}

// Moves a running tween into a sequence. The quick test joins its conditions with bit operations
// to save branches; its test of the two parents needs kNone to have all bits set, so that the
// result is kNone only if both are.
bool TweenEngine::Place(const TweenId& seqId, int mode, float at, const TweenId& childId) {
    Slot* sq = Live(seqId);
    Slot* ch = Live(childId);
    // One test for every refusal and adjustment; a fresh tween on a fresh sequence passes it.
    if (!sq || !ch || sq->kind != Kind::Sequence ||
        ((((sq->flags | ch->flags) & (kStarted | kSpeedBased)) != 0) | (sq->position > 0) | (ch->position > 0) |
         ((sq->parent & ch->parent) != kNone) | (ch == sq) | (ch->loops < 0))) [[unlikely]] {
        if (!PlaceRefused(sq, ch)) return false;
    }
    const uint32_t c = childId.slot;
    // A child is usually the tween created just before: the last entry of running_, taken back at once.
    if (depth_ == 0 && ch->runIndex + 1 == running_.size()) {
        running_.pop_back();
        ch->runIndex = kNone;
    } else {
        Detach(c);
    }
    // The sequence moves its children without looking at their pause flag, so the flag is dropped.
    ch->flags &= static_cast<uint16_t>(~kPaused);
    ch->parent = seqId.slot;
    const float start = LinkLast(*sq, mode, at, c, LinksOf(c));
    // FullDuration of a child that is not endless (made so above).
    const double end = start + (static_cast<double>(ch->delay) + static_cast<double>(ch->duration) * ch->loops);
    // The length only grows: a child at 2 with delay 0.5 and two loops of 1 second ends at 4.5,
    // which lengthens a sequence of 3.
    if (end > sq->duration) sq->duration = static_cast<float>(end);
    return true;
}

// The rare cases of PlacePart: refusals (with the reason in the log), an endless part, a pool to grow.
bool TweenEngine::PlacePartChecked(const TweenId& seqId, int mode, float at, const TweenPart& part) {
    Slot* sq = Live(seqId);
    if (!sq || sq->kind != Kind::Sequence) return false;
    if (TakesNoMore(*sq)) return false;
    if (TweenEngine::Of(part.target_->sceneObject().world()) != this) {
        Log::Warning("Sequence: the part's target is in another world");
        return false;
    }
    if (part.endless_) Log::Warning("Sequence: an endless tween plays one loop inside a sequence");
    if (free_.empty()) Grow();  // slots stay where they are: sq is still good
    BuildPart(*sq, seqId.slot, mode, at, part);
    return true;
}

// Adds a part straight to a sequence without creating a running tween first. The usual case is
// decided by one test; anything unusual goes to PlacePartChecked, which finds and logs the reason.
bool TweenEngine::PlacePart(const TweenId& seqId, int mode, float at, const TweenPart& part) {
    // The handle is one of this engine's (its caller asked it), and slots never move or go: no range check.
    Slot* sq = &At(seqId.slot);
    // A slot reused since the handle was made has another generation and counts as gone.
    if (sq->state != State::Active || sq->generation != seqId.generation) sq = nullptr;
    // The target's world is nearly always the one asked about last; anything else takes the checked way.
    if (!sq || ((sq->flags & kStarted) | (sq->kind != Kind::Sequence) | (sq->position > 0) |
                (sq->parent != kNone) | part.endless_ | free_.empty() |
                (&part.target_->sceneObject().world() != cachedWorld_) | (cachedEngine_ != this))) [[unlikely]]
        return PlacePartChecked(seqId, mode, at, part);
    BuildPart(*sq, seqId.slot, mode, at, part);
    return true;
}

inline void TweenEngine::BuildPart(Slot& sq, uint32_t seq, int mode, float at, const TweenPart& part) {
    using Head = TweenPart::Head;
    static_assert(static_cast<int>(TweenPart::Kind::Position) == static_cast<int>(Kind::Position) &&
                      static_cast<int>(TweenPart::Kind::Rotation) == static_cast<int>(Kind::Rotation) &&
                      static_cast<int>(TweenPart::Kind::Scale) == static_cast<int>(Kind::Scale) &&
                      static_cast<int>(TweenPart::Kind::Punch) == static_cast<int>(Kind::Punch) &&
                      static_cast<int>(TweenPart::Kind::Jump) == static_cast<int>(Kind::Jump) &&
                      TweenPart::kRelative == kRelative && TweenPart::kLocal == kLocal &&
                      TweenPart::kAllAxes == kAllAxes && TweenPart::kActive == static_cast<int>(State::Active),
                  "a part numbers kinds, flags and states as the engine");
    // The copy of the head below writes these members in one go. Moving, adding or resizing one on
    // either side has to stop the build here instead of mixing up values.
    static_assert(offsetof(Slot, kind) - offsetof(Slot, flags) == offsetof(Head, kind) &&
                      offsetof(Slot, state) - offsetof(Slot, flags) == offsetof(Head, state) &&
                      offsetof(Slot, ease) - offsetof(Slot, flags) == offsetof(Head, ease) &&
                      offsetof(Slot, loopType) - offsetof(Slot, flags) == offsetof(Head, loopType) &&
                      offsetof(Slot, axis) - offsetof(Slot, flags) == offsetof(Head, axis) &&
                      offsetof(Slot, rotateMode) - offsetof(Slot, flags) == offsetof(Head, rotateMode) &&
                      offsetof(Slot, busy) - offsetof(Slot, flags) == offsetof(Head, busy) &&
                      offsetof(Slot, loops) - offsetof(Slot, flags) == offsetof(Head, loops) &&
                      offsetof(Slot, delay) - offsetof(Slot, flags) == offsetof(Head, delay) &&
                      offsetof(Slot, duration) - offsetof(Slot, flags) == offsetof(Head, duration) &&
                      offsetof(Slot, timeScale) - offsetof(Slot, flags) == offsetof(Head, timeScale) &&
                      offsetof(Slot, timeScale) + sizeof(float) - offsetof(Slot, flags) == sizeof(Head),
                  "a part's head is laid out as a slot");
    using Lerp = decltype(Slot::Data::lerp);
    using Punch = decltype(Slot::Data::punch);
    // The value is copied to the bytes from lerp.to onwards. For a punch the same bytes are read
    // as punch, elasticity and vibrato, so both layouts have to agree.
    static_assert(offsetof(Lerp, power) - offsetof(Lerp, to) == offsetof(TweenPart::Value, amount) &&
                      offsetof(Lerp, jumps) - offsetof(Lerp, to) == offsetof(TweenPart::Value, count) &&
                      offsetof(Punch, punch) == offsetof(Lerp, to) &&
                      offsetof(Punch, elasticity) == offsetof(Lerp, power) &&
                      offsetof(Punch, vibrato) == offsetof(Lerp, jumps) &&
                      sizeof(TweenPart::Value) == offsetof(Lerp, jumps) + sizeof(int32_t) - offsetof(Lerp, to),
                  "a part's value is laid out as a slot's");
    const uint32_t i = free_.back();
    free_.pop_back();
    // The upper bits of the index choose the chunk, the lower ones the slot and also its links.
    Chunk& chunk = *chunks_[i >> kChunkBits];
    const uint32_t k = i & (kChunkSize - 1);
    Slot& s = chunk.slots[k];
    // What Create, the kind's starter and the handle's settings leave in a tween's slot; the generation stays.
    std::memcpy(&s.flags, &part.head_, sizeof(Head));
    // The default ease is looked up when the part is placed, not when it was described.
    if (part.head_.ease == Ease::Unset) s.ease = defaultEase_;
    s.position = 0;
    s.invDuration = 0;
    Transform& target = *part.target_;
    LifeToken* token = target.sceneObject().lifeToken();
    s.token = token;
    if (token) token->Retain();
    s.target = &target;
    // The part does not enter running_; only its sequence plays it.
    s.runIndex = kNone;
    s.parent = seq;
    // Rotation data has a layout of its own, so the goal is stored there separately.
    if (s.kind == Kind::Rotation) Store(s.x.rotation.target, part.value_.to);
    else std::memcpy(&s.x.lerp.to, &part.value_, sizeof(TweenPart::Value));

    const float start = LinkLast(sq, mode, at, i, chunk.links[k]);
    if (s.delay == 0 && s.loops == 1) {
        // The sum of two floats rounds the same from double as in float: the general case's value.
        const float end = start + s.duration;
        if (end > sq.duration) sq.duration = end;
        return;
    }
    const double end = start + (static_cast<double>(s.delay) + static_cast<double>(s.duration) * s.loops);
    if (end > sq.duration) sq.duration = static_cast<float>(end);
}

// Adds a callback step and returns the place for its function, which the caller fills in; null if
// the sequence cannot take it.
TweenCallback* TweenEngine::PlaceCallback(const TweenId& seqId, float at) {
    Slot* sq = Live(seqId);
    if (!sq || sq->kind != Kind::Sequence) return nullptr;
    if ((sq->flags & kStarted) || sq->position > 0 || sq->parent != kNone) {
        Log::Error("Sequence: callbacks can only be added before the sequence starts playing");
        return nullptr;
    }
    if (freeSteps_.empty()) GrowSteps();
    const uint32_t c = freeSteps_.back() | kStepBit;
    freeSteps_.pop_back();
    Step& step = StepAt(c);
    step.fired = false;
    // A negative time means the present end of the sequence.
    const float start = at < 0 ? sq->duration : at;
    Link(*sq, c, start);
    // Extends the sequence to the step, or the playhead would not reach it: a step at 5 makes a
    // sequence of 3 last 5.
    sq->duration = std::max(sq->duration, start);
    return &step.fn;
}

}  // namespace platform
