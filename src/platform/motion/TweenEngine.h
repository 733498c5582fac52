#pragma once
// The world's tween engine: plays every tween after Update and the timed routines, before LateUpdate, on scaled
// time unless a tween ignores the time scale. Tweens live in pooled slots; once the pools are warm, starting,
// updating and ending a tween allocates nothing. Game code normally goes through the Tweens:: helpers.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/motion/Sequence.h"
#include "platform/motion/Tween.h"
#include "platform/motion/TweenPart.h"

namespace platform {

class Transform;
class World;

class TweenEngine : public System {
public:
    TweenEngine();
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Adds the engine to a world that has none (at setup, outside the frame loop) and returns it.
    static TweenEngine& Install(World& world);
    // The world's engine; nullptr, with an error in the log, when none was installed.
    static TweenEngine* Of(World& world) { return &world == cachedWorld_ ? cachedEngine_ : Find(world); }

    void AfterUpdate(World& world) override;

    // Ease of tweens that name none; OutQuad unless changed. Sequences and delayed calls are not eased by default.
    void SetDefaultEase(Ease ease) { defaultEase_ = ease == Ease::Unset ? Ease::OutQuad : ease; }
    Ease defaultEase() const { return defaultEase_; }

    // Transform tweens. Start values are read when the tween starts, after its delay. axis: 0 = x, 1 = y, 2 = z.
    Tween Move(Transform& target, const Vec3& to, float duration);
    Tween LocalMove(Transform& target, const Vec3& to, float duration);
    Tween MoveAxis(Transform& target, int axis, float to, float duration);
    Tween LocalMoveAxis(Transform& target, int axis, float to, float duration);
    Tween Rotate(Transform& target, const Vec3& eulerDegrees, float duration, RotateMode mode);
    Tween LocalRotate(Transform& target, const Vec3& eulerDegrees, float duration, RotateMode mode);
    Tween Scale(Transform& target, const Vec3& to, float duration);
    Tween ScaleAxis(Transform& target, int axis, float to, float duration);
    // Shakes the local scale by `punch` and settles exactly on the start scale. vibrato: swings per second (at least
    // two in all); elasticity 0..1: how far each swing back goes past the start, 0 = never below it.
    Tween PunchScale(Transform& target, const Vec3& punch, float duration, int vibrato, float elasticity);
    // Hops `jumps` times, `power` high, landing exactly on `to`. Speed-based timing does not apply to jumps.
    Tween Jump(Transform& target, const Vec3& to, float power, int jumps, float duration, bool local = false);

    // A float from `from` to `to`, handed to onValue on every update. With an owner the tween dies with it and
    // KillTweensOf(owner) reaches it.
    Tween Float(const Component* owner, float from, float to, float duration, TweenValueCallback onValue);
    // A float property of a component, read through get when the tween starts and written through set. The tween
    // dies with the component, so get and set may use it freely.
    Tween To(Component& target, TweenGetter get, TweenValueCallback set, float to, float duration);
    // Runs fn once after `delay` seconds.
    Tween DelayedCall(const Component* owner, float delay, TweenCallback fn, bool ignoreTimeScale = false);
    Sequence NewSequence(const Component* owner = nullptr);

    // Kills every tween whose target (transform, component or owner) is `target`, inside sequences too, and
    // returns how many. With complete, each independent tween first jumps to its end.
    int KillTweensOf(const void* target, bool complete = false);
    int KillAll(bool complete = false);

    // Independent tweens and sequences alive (tweens inside sequences are not counted).
    size_t activeCount() const { return running_.size() - holes_; }

private:
    template <class>
    friend class TweenHandle;
    friend class Sequence;

    enum class Kind : uint8_t { Position, Rotation, Scale, Punch, Jump, Float, Callback, Sequence };
    enum class State : uint8_t { Free, Active, Dead };
    enum class Status : uint8_t { Running, Ended, Gone };
    enum Flag : uint16_t {
        kStarted = 1 << 0,
        kPaused = 1 << 1,
        kIgnoreTimeScale = 1 << 2,
        kSpeedBased = 1 << 3,
        kRelative = 1 << 4,
        kLocal = 1 << 5,
        kCompleteFired = 1 << 6,  // inside a sequence: ended in the current pass
        kOnStart = 1 << 7,
        kOnUpdate = 1 << 8,
        kOnComplete = 1 << 9,
        kOnKill = 1 << 10,
        kOnValue = 1 << 11,
        kGetter = 1 << 12,
        kLinked = 1 << 13,
    };
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr uint8_t kAllAxes = 3;
    // Children of a sequence are tween slots, or callback steps when this bit is set.
    static constexpr uint32_t kStepBit = 1u << 31;

    // A rotation tween. Until it starts it holds the Euler target as given; from then on the Euler angles of its
    // path at progress 0 and 1, and the exact rotations at both ends.
    struct RotationData {
        float start[4];  // w, x, y, z of the rotation at the start: progress 0
        float end[4];    // the Euler target as a rotation: progress 1
        union {
            float target[3];
            struct {
                float from[3], to[3];
            } path;
        };
    };
    struct SequenceData {
        uint32_t first, last;  // children
        float lastInsert;      // start of the last placed child (for Join)
        double time;           // timeline position after the last update
        int64_t loop;          // loop of that position
    };

    // Two cache lines: what every update reads is in the first one, the kind's values in the second.
    struct alignas(64) Slot {
        uint32_t generation = 1;
        uint16_t flags = 0;
        Kind kind = Kind::Callback;
        State state = State::Free;
        Ease ease = Ease::Linear;
        LoopType loopType = LoopType::Restart;
        uint8_t axis = kAllAxes;
        RotateMode rotateMode = RotateMode::Fast;
        uint8_t busy = 0;  // bit per TweenEvent whose callback is running
        int32_t loops = 1;
        float delay = 0, duration = 0, timeScale = 1;
        double position = 0;     // seconds since creation, delay included
        double invDuration = 0;  // 1 / duration once started; 0 when it is 0 or endless
        LifeToken* token = nullptr;
        const void* target = nullptr;
        uint32_t runIndex = kNone;  // in running_, for independent tweens
        uint32_t parent = kNone;    // the sequence it belongs to
        union Data {
            struct {
                Vec3 from, to;  // Float: x only
                float power;    // Jump
                int32_t jumps;  // Jump
            } lerp;
            struct {
                Vec3 from, punch;
                float elasticity;
                int32_t vibrato;
            } punch;
            RotationData rotation;
            SequenceData sequence;
        } x{};
    };
    // Place of a child on the timeline of its sequence.
    struct Links {
        uint32_t next = kNone, prev = kNone;
        float insertTime = 0;  // start within the parent sequence
    };
    struct Callbacks {
        TweenCallback onStart, onUpdate, onComplete, onKill;
        TweenValueCallback onValue;
        TweenGetter getter;
        LifeToken* link = nullptr;  // SetLink, with kLinked
    };
    // A callback placed on a sequence's timeline: far lighter than a tween, it only runs when the timeline
    // passes its time.
    struct Step {
        Links links;
        bool fired = false;  // reached in the current pass
        TweenCallback fn;
    };
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk {
        Slot slots[kChunkSize];
        Links links[kChunkSize];
        Callbacks callbacks[kChunkSize];
    };
    struct StepChunk {
        Step steps[kChunkSize];
    };
    struct Entry {
        const void* target;
        uint32_t slot;
        uint32_t isSequence;
    };

    Slot& At(uint32_t i) { return chunks_[i >> kChunkBits]->slots[i & (kChunkSize - 1)]; }
    const Slot& At(uint32_t i) const { return chunks_[i >> kChunkBits]->slots[i & (kChunkSize - 1)]; }
    Callbacks& CallbacksOf(uint32_t i) { return chunks_[i >> kChunkBits]->callbacks[i & (kChunkSize - 1)]; }
    Links& LinksOf(uint32_t i) { return chunks_[i >> kChunkBits]->links[i & (kChunkSize - 1)]; }
    Step& StepAt(uint32_t c) {
        c &= ~kStepBit;
        return stepChunks_[c >> kChunkBits]->steps[c & (kChunkSize - 1)];
    }
    Links& ChildLinks(uint32_t c) { return (c & kStepBit) ? StepAt(c).links : LinksOf(c); }
    // Puts `child` (its links `place`) last in the sequence's list, starting where `mode` says (0 append, 1 join,
    // else insert at `at`); returns that start.
    float LinkLast(Slot& seq, int mode, float at, uint32_t child, Links& place) {
        SequenceData& q = seq.x.sequence;
        float start = mode == 0 ? seq.duration : mode == 1 ? q.lastInsert : at;
        if (start < 0) start = 0;
        place.prev = q.last;
        place.next = kNone;
        place.insertTime = start;
        if (q.last != kNone) ChildLinks(q.last).next = child;
        else q.first = child;
        q.last = child;
        q.lastInsert = start;
        return start;
    }
    bool TargetGone(uint32_t i, const Slot& s) {
        return (s.token && !s.token->alive) || ((s.flags & kLinked) && !CallbacksOf(i).link->alive);
    }
    void SetLink(const TweenId& id, LifeToken* token);
    // A slot's generation is never 0, so a handle of generation 0 fails the last test.
    Slot* Live(const TweenId& id) {
        if (id.engine != this || (id.slot >> kChunkBits) >= chunks_.size()) return nullptr;
        Slot& s = At(id.slot);
        return s.state == State::Active && s.generation == id.generation ? &s : nullptr;
    }
    const Slot* Live(const TweenId& id) const { return const_cast<TweenEngine*>(this)->Live(id); }

    static TweenEngine* Find(World& world);

    // A fresh independent slot; the values of its kind are the caller's to set. index receives its number.
    template <Kind kind>
    Slot& Create(const void* target, LifeToken* token, float duration, uint32_t& index);
    template <Kind kind>
    Slot& CreateOn(Transform& target, float duration, uint32_t& index);
    Tween MakeTween(uint32_t slot, const Slot& s) { return Tween(TweenId{this, slot, s.generation}); }
    // The rare cases of Place (either may be nullptr): false, with the reason in the log, when refused.
    [[gnu::noinline]] bool PlaceRefused(Slot* seq, Slot* child);
    // A sequence that started or sits inside another takes no more parts (the reason goes to the log).
    static bool TakesNoMore(const Slot& seq);
    void Grow();
    void GrowSteps();
    void Release(uint32_t slot);  // back to the free list, with its children
    void Retire(uint32_t slot);   // freed now, or after the current pass
    void Kill(uint32_t slot, bool runOnKill);
    void Finish(uint32_t slot);   // OnComplete, then kill
    void CompleteNow(uint32_t slot);
    void Detach(uint32_t slot);   // out of running_
    void CompactRunning();
    void FreePending();
    void Leave();  // closes a ++depth_; frees what died meanwhile once outside every pass and callback
    bool Fire(uint32_t slot, TweenEvent event);  // false when the callback killed the tween
    bool FireStep(uint32_t seq, uint32_t step);  // false when the callback killed the sequence

    // Moves a tween to a time (delay included), applies its value and runs its callbacks. Goto first checks that
    // the target still lives; Play assumes it.
    Status Goto(uint32_t slot, double position, bool forward);
    Status Play(uint32_t slot, double position, bool forward);
    Status GotoSequence(uint32_t slot, double position, bool forward);
    // Progress in the current loop of a started tween that has not reached its end.
    static float Progress(const Slot& s, double position);
    bool Startup(uint32_t slot);
    float StartRotation(Slot& s, Transform& target);
    // The Euler path at an eased progress; exact at both ends.
    static Quat RotationAt(const Slot& s, float eased);
    // Writes the value at a progress (0..1 in the current loop); false when a value callback killed the tween.
    bool Apply(uint32_t slot, Slot& s, float progress);
    // A transform tween's value at a progress, and its writing to the target.
    struct Value {
        Quat rotation;
        Vec3 vector;  // position or scale; x alone for one axis
    };
    static void Evaluate(const Slot& s, float progress, Value& out);
    static void EvaluatePunch(const Slot& s, float progress, Value& out);
    static void Write(const Slot& s, const Value& value);
    static void EvaluateAndWrite(const Slot& s, float progress);
    // Tweens of the update pass whose values are computed together and then written in their order. The
    // rotations' path angles are kept in blocks of four, so that sines, cosines and quaternions come four at once.
    struct Batch {
        static constexpr size_t kSize = 64;
        struct Pending {
            Slot* slot;
            float progress;     // eased for rotations
            uint32_t rotation;  // rotations: their number in the batch
        } pending[kSize];
        size_t count = 0;
        size_t rotations = 0;
        alignas(16) float angles[kSize / 4][3][4];  // motion::EulerBlock
        Quat quats[kSize];
    };
    void Add(Batch& batch, Slot& s, float progress);
    void WriteBatch(Batch& batch);
    bool MoveChildren(uint32_t seq, double from, double to);
    bool RewindChildren(uint32_t seq);
    double FullDuration(const Slot& s) const;
    int KillChildrenOf(uint32_t seq, const void* target);
    void Link(Slot& seq, uint32_t child, float insertTime);  // last on the timeline

    // Handle operations
    TweenCallback* CallbackSlot(const TweenId& id, TweenEvent event);
    bool Place(const TweenId& seq, int mode, float at, const TweenId& child);
    // Builds a part in a fresh slot of the sequence: the same slot, in the same state, as the tween made by the
    // matching Tweens:: helper and its settings and then placed.
    bool PlacePart(const TweenId& seq, int mode, float at, const TweenPart& part);
    [[gnu::noinline]] bool PlacePartChecked(const TweenId& seq, int mode, float at, const TweenPart& part);
    void BuildPart(Slot& seq, uint32_t seqSlot, int mode, float at, const TweenPart& part);
    TweenCallback* PlaceCallback(const TweenId& seq, float at);
    bool Editable(const Slot& s, const char* what) const;

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<std::unique_ptr<StepChunk>> stepChunks_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> freeSteps_;
    std::vector<uint32_t> pendingFree_;
    std::vector<Entry> running_;
    size_t holes_ = 0;
    int depth_ = 0;  // > 0 inside the update pass or a callback: slot reuse waits
    Ease defaultEase_ = Ease::OutQuad;

    // Game code looks the engine up hundreds of times per frame; remember the last world asked about.
    static inline World* cachedWorld_ = nullptr;
    static inline TweenEngine* cachedEngine_ = nullptr;
};

}  // namespace platform
