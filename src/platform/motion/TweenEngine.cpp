#include "platform/motion/TweenEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace platform {
namespace {

// Game code looks the engine up hundreds of times per frame; remember the last world asked about.
World* gCachedWorld = nullptr;
TweenEngine* gCachedEngine = nullptr;

// Exact at both ends: e = 0 gives a, e = 1 gives b.
inline Vec3 Mix(const Vec3& a, const Vec3& b, float e) { return a * (1.0f - e) + b * e; }
inline float Mix(float a, float b, float e) { return a * (1.0f - e) + b * e; }

// Shortest signed turn in degrees, in (-180, 180].
float ShortestTurn(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    else if (d <= -180.0f) d += 360.0f;
    return d;
}

// Height of a hop at phase f (fraction of the jumps done): a parabola per jump, 0 at take-off and landing.
inline float Hop(float f) {
    f -= std::floor(f);
    return 4.0f * f * (1.0f - f);
}

constexpr int64_t kMaxLoopPassesPerUpdate = 64;

inline Vec3 Load(const float* f) { return {f[0], f[1], f[2]}; }
inline void Store(float* f, const Vec3& v) { f[0] = v.x, f[1] = v.y, f[2] = v.z; }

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

// The same rotation as math::Euler (Z, then X, then Y) without its three quaternion products, and with no
// trigonometry for axes at zero, which most rotation tweens have.
Quat EulerQuick(const Vec3& degrees) {
    auto half = [](float deg, float& sn, float& cs) {
        if (deg == 0.0f) {
            sn = 0.0f;
            cs = 1.0f;
        } else {
            const float a = deg * (math::kDeg2Rad * 0.5f);
            sn = std::sin(a);
            cs = std::cos(a);
        }
    };
    float sx, cx, sy, cy, sz, cz;
    half(degrees.x, sx, cx);
    half(degrees.y, sy, cy);
    half(degrees.z, sz, cz);
    return Quat(cy * cx * cz + sy * sx * sz, cy * sx * cz + cx * sy * sz, cx * sy * cz - cy * sx * sz,
                cy * cx * sz - sx * sy * cz);
}

inline double Inverse(float duration) {
    return duration > 0 && std::isfinite(duration) ? 1.0 / static_cast<double>(duration) : 0.0;
}

}  // namespace

TweenEngine::TweenEngine() {
    static_assert(sizeof(Slot) == 128, "a tween slot is two cache lines");
    running_.reserve(kChunkSize);
    pendingFree_.reserve(64);
}

TweenEngine::~TweenEngine() {
    if (gCachedEngine == this) {
        gCachedEngine = nullptr;
        gCachedWorld = nullptr;
    }
    for (auto& chunk : chunks_)
        for (uint32_t k = 0; k < kChunkSize; ++k) {
            Slot& s = chunk->slots[k];
            if (s.token) s.token->Release();
            s.token = nullptr;
            if (s.flags & kLinked) chunk->callbacks[k].link->Release();
        }
}

TweenEngine& TweenEngine::Install(World& world) {
    if (TweenEngine* e = world.GetSystem<TweenEngine>()) return *e;
    return world.EmplaceSystem<TweenEngine>();
}

TweenEngine* TweenEngine::Of(World& world) {
    if (gCachedWorld == &world) return gCachedEngine;
    TweenEngine* e = world.GetSystem<TweenEngine>();
    if (!e) {
        Log::Error("No tween engine in this world (TweenEngine::Install at setup): the tween does nothing");
        return nullptr;
    }
    gCachedWorld = &world;
    gCachedEngine = e;
    return e;
}

// ---- Slots --------------------------------------------------------------------------------------------------

TweenEngine::Slot* TweenEngine::Live(const TweenId& id) {
    if (id.engine != this || id.generation == 0 || (id.slot >> kChunkBits) >= chunks_.size()) return nullptr;
    Slot& s = At(id.slot);
    return s.state == State::Active && s.generation == id.generation ? &s : nullptr;
}

const TweenEngine::Slot* TweenEngine::Live(const TweenId& id) const {
    return const_cast<TweenEngine*>(this)->Live(id);
}

uint32_t TweenEngine::Allocate() {
    if (free_.empty()) {
        const uint32_t base = static_cast<uint32_t>(chunks_.size()) * kChunkSize;
        chunks_.push_back(std::make_unique<Chunk>());
        free_.reserve(chunks_.size() * kChunkSize);
        for (uint32_t i = kChunkSize; i-- > 0;) free_.push_back(base + i);
    }
    const uint32_t i = free_.back();
    free_.pop_back();
    return i;
}

uint32_t TweenEngine::Create(Kind kind, const void* target, LifeToken* token, float duration, bool independent) {
    const uint32_t i = Allocate();
    Slot& s = At(i);
    // Field by field: assigning a fresh Slot compiles to a slow block fill. The generation stays.
    s.flags = 0;
    s.kind = kind;
    s.state = State::Active;
    s.ease = (kind == Kind::Sequence || kind == Kind::Callback) ? Ease::Linear : defaultEase_;
    s.loopType = LoopType::Restart;
    s.axis = kAllAxes;
    s.rotateMode = RotateMode::Fast;
    s.busy = 0;
    s.loops = 1;
    s.delay = 0;
    s.duration = duration > 0 ? duration : 0;
    s.timeScale = 1;
    s.position = 0;
    s.invDuration = Inverse(s.duration);
    s.target = target;
    s.from = s.to = Vec3(0.0f);
    s.runIndex = s.parent = kNone;
    if (kind == Kind::Sequence) {
        s.x.sequence.first = s.x.sequence.last = kNone;
        s.x.sequence.lastInsert = 0;
        s.x.sequence.time = 0;
        s.x.sequence.loop = 0;
    }
    s.token = token;
    if (token) token->Retain();
    if (independent) {
        s.runIndex = static_cast<uint32_t>(running_.size());
        running_.push_back({target, i, kind == Kind::Sequence ? 1u : 0u});
    }
    return i;
}

Tween TweenEngine::MakeTween(uint32_t i) { return Tween(TweenId{this, i, At(i).generation}); }

void TweenEngine::Detach(uint32_t i) {
    Slot& s = At(i);
    if (s.runIndex == kNone) return;
    if (depth_ == 0 && s.runIndex + 1 == running_.size()) {
        running_.pop_back();
    } else {
        running_[s.runIndex].slot = kNone;
        ++holes_;
    }
    s.runIndex = kNone;
    if (depth_ == 0 && holes_ > 64 && holes_ * 2 > running_.size()) CompactRunning();
}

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

void TweenEngine::Kill(uint32_t i, bool runOnKill) {
    Slot& s = At(i);
    if (s.state != State::Active) return;
    s.state = State::Dead;
    if (++s.generation == 0) s.generation = 1;
    Detach(i);
    if (s.token) s.token->Release();
    s.token = nullptr;
    if (s.flags & kLinked) {
        CallbacksOf(i).link->Release();
        CallbacksOf(i).link = nullptr;
        s.flags &= static_cast<uint16_t>(~kLinked);
    }
    if (s.kind == Kind::Sequence)
        for (uint32_t c = s.x.sequence.first; c != kNone; c = LinksOf(c).next) Kill(c, false);
    if (runOnKill && (s.flags & kOnKill) && CallbacksOf(i).onKill) {
        s.busy |= 1u << static_cast<unsigned>(TweenEvent::Kill);
        ++depth_;
        CallbacksOf(i).onKill();
        Leave();
    }
    if (s.parent == kNone) Retire(i);
}

void TweenEngine::Retire(uint32_t i) {
    if (depth_ > 0) pendingFree_.push_back(i);
    else Release(i);
}

void TweenEngine::Release(uint32_t i) {
    Slot& s = At(i);
    if (s.kind == Kind::Sequence)
        for (uint32_t c = s.x.sequence.first; c != kNone;) {
            const uint32_t next = LinksOf(c).next;
            Release(c);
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
    LinksOf(i) = Links{};
    free_.push_back(i);
}

void TweenEngine::Leave() {
    if (--depth_ > 0) return;
    if (!pendingFree_.empty()) FreePending();
    if (holes_ > 64 && holes_ * 2 > running_.size()) CompactRunning();
}

void TweenEngine::FreePending() {
    for (size_t k = 0; k < pendingFree_.size(); ++k) Release(pendingFree_[k]);
    pendingFree_.clear();
}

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
    const bool nested = s.busy & bit;
    s.busy |= bit;
    ++depth_;
    (*fn)();
    if (!nested) s.busy &= static_cast<uint8_t>(~bit);
    Leave();
    return s.state == State::Active && s.generation == generation;
}

void TweenEngine::Finish(uint32_t i) {
    if (Fire(i, TweenEvent::Complete)) Kill(i, true);
}

double TweenEngine::FullDuration(const Slot& s) const {
    if (s.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(s.delay) + static_cast<double>(s.duration) * s.loops;
}

// ---- Playing ------------------------------------------------------------------------------------------------

void TweenEngine::AfterUpdate(World& world) {
    const float dt = world.time().deltaTime();
    const float udt = world.time().unscaledDeltaTime();
    ++depth_;
    // Tweens started during the pass wait for the next frame.
    const size_t n = running_.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = running_[k].slot;
        if (i == kNone) continue;
        Slot& s = At(i);
        if (TargetGone(i, s)) {
            Kill(i, false);
            continue;
        }
        if (s.flags & kPaused) continue;
        const float step = ((s.flags & kIgnoreTimeScale) ? udt : dt) * s.timeScale;
        if (!(step > 0)) continue;
        const uint32_t generation = s.generation;
        if (Play(i, s.position + step, true) == Status::Ended && s.generation == generation) Finish(i);
    }
    if (holes_ > 0) CompactRunning();
    Leave();
}

TweenEngine::Status TweenEngine::Goto(uint32_t i, double pos, bool forward) {
    Slot& s = At(i);
    if (TargetGone(i, s)) {
        Kill(i, false);  // the target is gone: no callbacks, they may refer to it
        return Status::Gone;
    }
    return Play(i, pos, forward);
}

TweenEngine::Status TweenEngine::Play(uint32_t i, double pos, bool forward) {
    Slot& s = At(i);
    if (s.kind == Kind::Sequence) return GotoSequence(i, pos, forward);
    if (pos < 0) pos = 0;
    s.position = pos;
    if (pos < s.delay) {
        if (!forward && (s.flags & kStarted) && !Apply(i, 0.0f)) return Status::Gone;
        return Status::Running;
    }
    if (!(s.flags & kStarted) && !Startup(i)) return Status::Gone;

    bool ended = false;
    float progress = 1.0f;
    if (s.loops >= 0 && pos >= FullDuration(s)) {
        ended = true;
        progress = (s.loopType == LoopType::Yoyo && ((s.loops - 1) & 1)) ? 0.0f : 1.0f;
    } else if (s.duration > 0) {
        // invDuration is 0 for an endless duration (zero speed): it holds the start.
        const double cycles = (pos - s.delay) * s.invDuration;
        if (s.loops == 1) {
            progress = static_cast<float>(cycles);
        } else {
            const double n = std::floor(cycles);
            const float t = static_cast<float>(cycles - n);
            progress = (s.loopType == LoopType::Yoyo && (static_cast<int64_t>(n) & 1)) ? 1.0f - t : t;
        }
        if (progress > 1.0f) progress = 1.0f;
    }
    if (!Apply(i, progress)) return Status::Gone;
    if ((s.flags & kOnUpdate) && !Fire(i, TweenEvent::Update)) return Status::Gone;
    return ended ? Status::Ended : Status::Running;
}

bool TweenEngine::Startup(uint32_t i) {
    Slot& s = At(i);
    Transform* tr = static_cast<Transform*>(const_cast<void*>(s.target));
    const bool local = s.flags & kLocal;
    const bool relative = s.flags & kRelative;
    switch (s.kind) {
        case Kind::Position:
        case Kind::Scale: {
            const Vec3 cur = s.kind == Kind::Scale ? tr->localScale() : ReadPosition(*tr, local);
            if (s.axis == kAllAxes) {
                s.from = cur;
                if (relative) s.to += cur;
            } else {
                s.from.x = cur[s.axis];
                if (relative) s.to.x += s.from.x;
            }
            break;
        }
        case Kind::Rotation: {
            const Quat q = ReadRotation(*tr, local);
            float* stored = s.x.rotation.start;
            stored[0] = q.w, stored[1] = q.x, stored[2] = q.y, stored[3] = q.z;
            const Vec3 start = math::ToEuler(q);
            if (relative) Store(s.x.rotation.euler, Load(s.x.rotation.euler) + start);
            Vec3 turn = Load(s.x.rotation.euler) - start;
            if (s.rotateMode == RotateMode::Fast)
                turn = Vec3(ShortestTurn(turn.x), ShortestTurn(turn.y), ShortestTurn(turn.z));
            s.from = start;
            s.to = start + turn;
            break;
        }
        case Kind::Punch: s.from = tr->localScale(); break;
        case Kind::Jump:
            s.from = ReadPosition(*tr, local);
            if (relative) s.to += s.from;
            break;
        case Kind::Float:
            if (s.flags & kGetter) {
                const uint32_t generation = s.generation;
                ++depth_;
                const float v = CallbacksOf(i).getter();
                Leave();
                if (s.state != State::Active || s.generation != generation) return false;
                s.from.x = v;
            }
            if (relative) s.to.x += s.from.x;
            break;
        case Kind::Callback:
        case Kind::Sequence: break;
    }
    s.flags |= kStarted;
    if ((s.flags & kSpeedBased) && s.kind != Kind::Punch && s.kind != Kind::Jump && s.kind != Kind::Callback &&
        s.kind != Kind::Sequence) {
        const float distance =
            s.axis == kAllAxes ? glm::length(s.to - s.from) : std::fabs(s.to.x - s.from.x);
        const float speed = s.duration;
        // Zero speed never arrives; an infinite duration holds the start value.
        s.duration = distance > 0 ? (speed > 0 ? distance / speed : std::numeric_limits<float>::infinity()) : 0.0f;
        s.invDuration = Inverse(s.duration);
    }
    return Fire(i, TweenEvent::Start);
}

bool TweenEngine::Apply(uint32_t i, float progress) {
    Slot& s = At(i);
    Transform* tr = static_cast<Transform*>(const_cast<void*>(s.target));
    const bool local = s.flags & kLocal;
    switch (s.kind) {
        case Kind::Position: {
            const float e = EvaluateEase(s.ease, progress);
            if (s.axis == kAllAxes) {
                WritePosition(*tr, local, Mix(s.from, s.to, e));
            } else {
                Vec3 p = ReadPosition(*tr, local);
                p[s.axis] = Mix(s.from.x, s.to.x, e);
                WritePosition(*tr, local, p);
            }
            break;
        }
        case Kind::Rotation: {
            const float e = EvaluateEase(s.ease, progress);
            const float* st = s.x.rotation.start;
            const Quat q = e == 1.0f   ? math::Euler(Load(s.x.rotation.euler))
                           : e == 0.0f ? Quat(st[0], st[1], st[2], st[3])
                                       : EulerQuick(Mix(s.from, s.to, e));
            WriteRotation(*tr, local, q);
            break;
        }
        case Kind::Scale: {
            const float e = EvaluateEase(s.ease, progress);
            if (s.axis == kAllAxes) {
                tr->SetLocalScale(Mix(s.from, s.to, e));
            } else {
                Vec3 v = tr->localScale();
                v[s.axis] = Mix(s.from.x, s.to.x, e);
                tr->SetLocalScale(v);
            }
            break;
        }
        case Kind::Punch: {
            // Swings between keys that decay to zero: +punch, -punch x elasticity, +punch, ... 0. Each swing is
            // eased on its own, so the last key lands exactly on the start scale.
            const int keys = std::max(2, static_cast<int>(static_cast<float>(s.x.punch.vibrato) * s.duration));
            const Vec3 punch = Load(s.x.punch.punch);
            const float elasticity = s.x.punch.elasticity;
            const float strengthStep = 1.0f / static_cast<float>(keys);
            auto key = [&](int k) -> Vec3 {
                if (k < 0 || k >= keys - 1) return Vec3(0.0f);
                if (k == 0) return punch;
                const float decay = 1.0f - strengthStep * static_cast<float>(k);
                return punch * ((k & 1) ? -elasticity * decay : decay);
            };
            const float x = progress * static_cast<float>(keys);
            const int k = std::min(static_cast<int>(x), keys - 1);
            const float e = EvaluateEase(s.ease, x - static_cast<float>(k));
            tr->SetLocalScale(s.from + Mix(key(k - 1), key(k), e));
            break;
        }
        case Kind::Jump: {
            const float e = EvaluateEase(s.ease, progress);
            Vec3 p = s.to;
            if (e != 1.0f) {
                p = Mix(s.from, s.to, e);
                p.y += s.x.jump.power * Hop(e * static_cast<float>(s.x.jump.jumps));
            }
            WritePosition(*tr, local, p);
            break;
        }
        case Kind::Float: {
            if (!(s.flags & kOnValue)) break;
            const float v = Mix(s.from.x, s.to.x, EvaluateEase(s.ease, progress));
            const uint32_t generation = s.generation;
            ++depth_;
            CallbacksOf(i).onValue(v);
            Leave();
            return s.state == State::Active && s.generation == generation;
        }
        case Kind::Callback:
        case Kind::Sequence: break;
    }
    return true;
}

TweenEngine::Status TweenEngine::GotoSequence(uint32_t i, double pos, bool forward) {
    Slot& s = At(i);
    const uint32_t generation = s.generation;
    auto alive = [&] { return s.state == State::Active && s.generation == generation; };
    if (pos < 0) pos = 0;
    s.position = pos;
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
            if (s.x.sequence.loop > 0 && !RewindChildren(i)) return Status::Gone;
            if (!MoveChildren(i, 0, 0)) return Status::Gone;
            ++s.x.sequence.loop;
        }
    } else {
        int64_t loop;
        double within;
        if (ended) {
            loop = s.loops - 1;
            within = D;
        } else {
            const double local = pos - s.delay;
            const double n = std::floor(local / D);
            loop = static_cast<int64_t>(n);
            within = std::min(local - n * D, D);
        }
        auto timeline = [&](int64_t l, double w) {
            double u = w / D;
            if (yoyo && (l & 1)) u = 1.0 - u;
            if (s.ease != Ease::Linear) u = EvaluateEase(s.ease, static_cast<float>(u));
            return std::clamp(u, 0.0, 1.0) * D;
        };
        const double target = timeline(loop, within);
        if (loop == s.x.sequence.loop) {
            if (!MoveChildren(i, s.x.sequence.time, target)) return Status::Gone;
        } else {
            const bool wasBackward = yoyo && (s.x.sequence.loop & 1);
            if (!MoveChildren(i, s.x.sequence.time, wasBackward ? 0 : D)) return Status::Gone;
            int64_t first = s.x.sequence.loop + 1;
            if (loop - first > kMaxLoopPassesPerUpdate) first = loop - kMaxLoopPassesPerUpdate;
            for (int64_t l = first; l <= loop; ++l) {
                const bool backward = yoyo && (l & 1);
                if (!yoyo && !RewindChildren(i)) return Status::Gone;
                const double start = backward ? D : 0;
                const double end = l == loop ? target : (backward ? 0 : D);
                if (!MoveChildren(i, start, end)) return Status::Gone;
            }
        }
        if (!alive()) return Status::Gone;
        s.x.sequence.time = target;
        s.x.sequence.loop = loop;
    }
    if (!alive()) return Status::Gone;
    if ((s.flags & kOnUpdate) && !Fire(i, TweenEvent::Update)) return Status::Gone;
    return ended ? Status::Ended : Status::Running;
}

bool TweenEngine::MoveChildren(uint32_t seq, double from, double to) {
    Slot& sq = At(seq);
    const uint32_t generation = sq.generation;
    auto alive = [&] { return sq.state == State::Active && sq.generation == generation; };
    if (to >= from) {
        for (uint32_t c = sq.x.sequence.first; c != kNone;) {
            Slot& ch = At(c);
            const Links& place = LinksOf(c);
            const uint32_t next = place.next;
            if (ch.state == State::Active && !(ch.flags & kCompleteFired) && to >= place.insertTime) {
                const double full = FullDuration(ch);
                const Status st = Goto(c, std::min(to - place.insertTime, full), true);
                if (!alive()) return false;
                if (st == Status::Ended && ch.state == State::Active) {
                    ch.flags |= kCompleteFired;
                    Fire(c, TweenEvent::Complete);
                    if (!alive()) return false;
                }
            }
            c = next;
        }
    } else {
        for (uint32_t c = sq.x.sequence.last; c != kNone;) {
            Slot& ch = At(c);
            const Links& place = LinksOf(c);
            const uint32_t prev = place.prev;
            if (ch.state == State::Active && to < place.insertTime + FullDuration(ch)) {
                ch.flags &= ~kCompleteFired;
                if ((ch.flags & kStarted) && ch.kind != Kind::Callback) {
                    Goto(c, std::max(to - place.insertTime, 0.0), false);
                    if (!alive()) return false;
                }
            }
            c = prev;
        }
    }
    return true;
}

bool TweenEngine::RewindChildren(uint32_t seq) {
    Slot& sq = At(seq);
    const uint32_t generation = sq.generation;
    for (uint32_t c = sq.x.sequence.last; c != kNone;) {
        Slot& ch = At(c);
        const uint32_t prev = LinksOf(c).prev;
        if (ch.state == State::Active) {
            ch.flags &= ~kCompleteFired;
            if ((ch.flags & kStarted) && ch.kind != Kind::Callback) {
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
    ++depth_;
    // Start it first: a speed-based tween learns its duration only then.
    if (!(s.flags & kStarted) && Goto(i, std::max(s.position, static_cast<double>(s.delay)), true) == Status::Gone) {
        Leave();
        return;
    }
    if (s.state == State::Active && s.generation == generation) {
        if (s.loops < 0) {
            const double local = std::max(s.position - s.delay, 0.0);
            const double loops = s.duration > 0 ? std::floor(local / s.duration) + 1 : 1;
            s.loops = static_cast<int32_t>(std::min(loops, 2147483647.0));
        }
        if (Goto(i, FullDuration(s), true) == Status::Ended && s.state == State::Active && s.generation == generation)
            Finish(i);
    }
    Leave();
}

// ---- Starting -----------------------------------------------------------------------------------------------

Tween TweenEngine::Move(Transform& target, const Vec3& to, float duration) {
    const uint32_t i = Create(Kind::Position, &target, target.lifeToken(), duration);
    At(i).to = to;
    return MakeTween(i);
}

Tween TweenEngine::LocalMove(Transform& target, const Vec3& to, float duration) {
    const uint32_t i = Create(Kind::Position, &target, target.lifeToken(), duration);
    At(i).to = to;
    At(i).flags |= kLocal;
    return MakeTween(i);
}

Tween TweenEngine::MoveAxis(Transform& target, int axis, float to, float duration) {
    const uint32_t i = Create(Kind::Position, &target, target.lifeToken(), duration);
    At(i).axis = static_cast<uint8_t>(std::clamp(axis, 0, 2));
    At(i).to.x = to;
    return MakeTween(i);
}

Tween TweenEngine::LocalMoveAxis(Transform& target, int axis, float to, float duration) {
    Tween t = MoveAxis(target, axis, to, duration);
    At(t.id().slot).flags |= kLocal;
    return t;
}

Tween TweenEngine::Rotate(Transform& target, const Vec3& eulerDegrees, float duration, RotateMode mode) {
    const uint32_t i = Create(Kind::Rotation, &target, target.lifeToken(), duration);
    Store(At(i).x.rotation.euler, eulerDegrees);
    At(i).rotateMode = mode;
    return MakeTween(i);
}

Tween TweenEngine::LocalRotate(Transform& target, const Vec3& eulerDegrees, float duration, RotateMode mode) {
    Tween t = Rotate(target, eulerDegrees, duration, mode);
    At(t.id().slot).flags |= kLocal;
    return t;
}

Tween TweenEngine::Scale(Transform& target, const Vec3& to, float duration) {
    const uint32_t i = Create(Kind::Scale, &target, target.lifeToken(), duration);
    At(i).to = to;
    return MakeTween(i);
}

Tween TweenEngine::ScaleAxis(Transform& target, int axis, float to, float duration) {
    const uint32_t i = Create(Kind::Scale, &target, target.lifeToken(), duration);
    At(i).axis = static_cast<uint8_t>(std::clamp(axis, 0, 2));
    At(i).to.x = to;
    return MakeTween(i);
}

Tween TweenEngine::PunchScale(Transform& target, const Vec3& punch, float duration, int vibrato, float elasticity) {
    const uint32_t i = Create(Kind::Punch, &target, target.lifeToken(), duration);
    Slot& s = At(i);
    Store(s.x.punch.punch, punch);
    s.x.punch.vibrato = std::max(vibrato, 0);
    s.x.punch.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return MakeTween(i);
}

Tween TweenEngine::Jump(Transform& target, const Vec3& to, float power, int jumps, float duration, bool local) {
    const uint32_t i = Create(Kind::Jump, &target, target.lifeToken(), duration);
    Slot& s = At(i);
    s.to = to;
    s.x.jump.power = power;
    s.x.jump.jumps = std::max(jumps, 1);
    if (local) s.flags |= kLocal;
    return MakeTween(i);
}

Tween TweenEngine::Float(const Component* owner, float from, float to, float duration, TweenValueCallback onValue) {
    const uint32_t i = Create(Kind::Float, owner, owner ? owner->lifeToken() : nullptr, duration);
    Slot& s = At(i);
    s.axis = 0;
    s.from.x = from;
    s.to.x = to;
    if (onValue) {
        CallbacksOf(i).onValue = std::move(onValue);
        s.flags |= kOnValue;
    }
    return MakeTween(i);
}

Tween TweenEngine::To(Component& target, TweenGetter get, TweenValueCallback set, float to, float duration) {
    Tween t = Float(&target, 0.0f, to, duration, std::move(set));
    if (get) {
        CallbacksOf(t.id().slot).getter = std::move(get);
        At(t.id().slot).flags |= kGetter;
    }
    return t;
}

Tween TweenEngine::DelayedCall(const Component* owner, float delay, TweenCallback fn, bool ignoreTimeScale) {
    const uint32_t i = Create(Kind::Callback, owner, owner ? owner->lifeToken() : nullptr, 0.0f);
    Slot& s = At(i);
    s.delay = delay > 0 ? delay : 0;
    if (ignoreTimeScale) s.flags |= kIgnoreTimeScale;
    if (fn) {
        CallbacksOf(i).onComplete = std::move(fn);
        s.flags |= kOnComplete;
    }
    return MakeTween(i);
}

Sequence TweenEngine::NewSequence(const Component* owner) {
    const uint32_t i = Create(Kind::Sequence, owner, owner ? owner->lifeToken() : nullptr, 0.0f);
    return Sequence(TweenId{this, i, At(i).generation});
}

// ---- Killing ------------------------------------------------------------------------------------------------

int TweenEngine::KillTweensOf(const void* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    ++depth_;
    const size_t n = running_.size();
    for (size_t k = 0; k < n; ++k) {
        const Entry e = running_[k];
        if (e.slot == kNone) continue;
        if (e.target == target) {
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
    for (uint32_t c = At(seq).x.sequence.first; c != kNone; c = LinksOf(c).next) {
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
    if (token) token->Retain();
    if (s->flags & kLinked) cb.link->Release();
    cb.link = token;
    if (token) s->flags |= kLinked;
    else s->flags &= static_cast<uint16_t>(~kLinked);
}

bool TweenEngine::Editable(const Slot& s, const char* what) const {
    if (s.parent == kNone) return true;
    Log::Warning(std::string(what) + " on a tween inside a sequence is ignored: set it before adding the tween");
    return false;
}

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

bool TweenEngine::Place(const TweenId& seqId, int mode, float at, const TweenId& childId) {
    Slot* sq = Live(seqId);
    if (!sq || sq->kind != Kind::Sequence) return false;
    Slot* ch = Live(childId);
    if (!ch) {
        Log::Warning("Sequence: the tween to add is not alive (ended, killed, or of another world)");
        return false;
    }
    if ((sq->flags & kStarted) || sq->position > 0) {
        Log::Error("Sequence: tweens can only be added before the sequence starts playing");
        return false;
    }
    if (sq->parent != kNone) {
        Log::Error("Sequence: a sequence inside another sequence cannot take more tweens");
        return false;
    }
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
        ch->loops = 1;
    }
    if (ch->flags & kSpeedBased) {
        Log::Warning("Sequence: a speed-based tween inside a sequence takes its duration as seconds");
        ch->flags &= static_cast<uint16_t>(~kSpeedBased);
    }
    const uint32_t c = childId.slot;
    const uint32_t s = seqId.slot;
    Detach(c);
    ch->flags &= static_cast<uint16_t>(~kPaused);
    ch->parent = s;
    Links& place = LinksOf(c);
    place.prev = sq->x.sequence.last;
    place.next = kNone;
    if (sq->x.sequence.last != kNone) LinksOf(sq->x.sequence.last).next = c;
    else sq->x.sequence.first = c;
    sq->x.sequence.last = c;
    const double full = FullDuration(*ch);
    float start = at;
    if (mode == 0) start = sq->duration;         // append
    else if (mode == 1) start = sq->x.sequence.lastInsert;  // join
    if (start < 0) start = 0;
    place.insertTime = start;
    sq->x.sequence.lastInsert = start;
    sq->duration = static_cast<float>(std::max(static_cast<double>(sq->duration), start + full));
    return true;
}

TweenCallback* TweenEngine::PlaceCallback(const TweenId& seqId, float at) {
    Slot* sq = Live(seqId);
    if (!sq || sq->kind != Kind::Sequence) return nullptr;
    if ((sq->flags & kStarted) || sq->position > 0 || sq->parent != kNone) {
        Log::Error("Sequence: callbacks can only be added before the sequence starts playing");
        return nullptr;
    }
    const uint32_t c = Create(Kind::Callback, nullptr, nullptr, 0.0f, false);
    Slot& ch = At(c);
    ch.flags |= kOnComplete;
    const float start = at < 0 ? sq->duration : at;
    ch.parent = seqId.slot;
    Links& place = LinksOf(c);
    place.insertTime = start;
    place.prev = sq->x.sequence.last;
    place.next = kNone;
    if (sq->x.sequence.last != kNone) LinksOf(sq->x.sequence.last).next = c;
    else sq->x.sequence.first = c;
    sq->x.sequence.last = c;
    sq->duration = std::max(sq->duration, start);
    sq->invDuration = Inverse(sq->duration);
    return &CallbacksOf(c).onComplete;
}

}  // namespace platform
