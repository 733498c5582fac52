/*
 * Runs coroutines that belong to components. Start puts a routine in a slot and runs it to its
 * first wait; each wait stores its condition through SetWait, and ResumeReady later resumes those
 * whose condition holds. Finish releases the slot and the frame. Slots are reused, so a handle
 * pairs the slot index with a generation. Each owner also heads a linked list of its routines,
 * which StopAll walks.
 */
#include "platform/core/RoutineScheduler.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
// Size-class free lists for coroutine frames (64-byte classes up to 4 KiB).
constexpr size_t kClass = 64;
// List c holds blocks of c * 64 bytes, so the largest pooled block is 63 * 64 = 4032 bytes; larger
// frames use the global heap.
constexpr size_t kClasses = 64;
struct FramePool {
    std::vector<void*> lists[kClasses];
    ~FramePool() {
        for (auto& l : lists)
            for (void* p : l) ::operator delete(p);
    }
};
FramePool& Pool() {
    static FramePool pool;
    return pool;
}
// Tolerance on second waits so that float sums of frame times do not cost a whole extra frame.
constexpr double kWaitEpsilon = 1e-5;
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    // Rounds up to whole classes: 200 bytes give class 4, a 256-byte block. operator delete must
    // compute the same class, or a block would land in a list of another size.
    size_t c = (size + kClass - 1) / kClass;
    if (c < kClasses) {
        auto& list = Pool().lists[c];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        return ::operator new(c * kClass);
    }
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    size_t c = (size + kClass - 1) / kClass;
    if (c < kClasses) {
        Pool().lists[c].push_back(p);
        return;
    }
    ::operator delete(p);
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrown only to learn its type. Once this returns, the coroutine goes to its final
        // suspend point, so Resume sees it as done and finishes it like any other.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    // Only the condition is stored here; control then returns to the h.resume() call in Resume.
    // The promise fields are already set, because the initial suspend keeps the body from running
    // before Start fills them in.
    h.promise().scheduler->SetWait(h.promise().slot, WaitKind::Seconds, seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->SetWait(h.promise().slot, WaitKind::SecondsRealtime, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->SetWait(h.promise().slot, WaitKind::NextFrame, 0);
}
void detail::SuspendOnPredicate(Routine::Handle h, WaitKind kind, void* object, bool (*test)(void*)) {
    h.promise().scheduler->SetWait(h.promise().slot, kind, 0, object, test);
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used && slots_[i].handle) slots_[i].handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner.sceneObject().activeInHierarchy() || owner.pendingDestroy()) {
        Log::Warning("Routine not started: the scene object \"" + owner.sceneObject().name() + "\" is inactive");
        // Release handed the frame over to this function, so a refused routine has to be destroyed
        // by hand.
        h.destroy();
        return {};
    }
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    // The generation survives the slot reset and grows by one, which makes handles to the slot's
    // former routine stale.
    uint32_t gen = s.generation + 1;
    s = Slot{};
    s.generation = gen;
    s.handle = h;
    s.owner = &owner;
    s.used = true;
    s.frame = time_.frameCount();
    h.promise().scheduler = this;
    h.promise().slot = slot;
    // Link at the head of the owner's list.
    s.next = owner.firstRoutine_;
    if (s.next >= 0) slots_[s.next].prev = static_cast<int32_t>(slot);
    owner.firstRoutine_ = static_cast<int32_t>(slot);
    ++running_;
    RoutineHandle handle{slot, gen};
    // Entered before the first resume, so routines started from inside this body come after it in
    // the order.
    order_.push_back(handle);
    // The body may start other routines and grow slots_, so s must not be used after this. It may
    // also run to its end, in which case the returned handle is already stale.
    Resume(slot);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    return h.valid() && h.slot < slots_.size() && slots_[h.slot].used && slots_[h.slot].generation == h.generation &&
           !slots_[h.slot].stopRequested;
}

void RoutineScheduler::SetWait(uint32_t slot, WaitKind kind, float seconds, void* object, bool (*test)(void*)) {
    Slot& s = slots_[slot];
    s.kind = kind;
    s.seconds = seconds;
    s.since = kind == WaitKind::SecondsRealtime ? time_.unscaledTime() : time_.time();
    s.frame = time_.frameCount();
    s.object = object;
    s.test = test;
}

bool RoutineScheduler::Ready(const Slot& s) const {
    if (s.frame >= time_.frameCount()) return false;  // never in the frame the wait began
    switch (s.kind) {
        case WaitKind::NextFrame: return true;
        // A wait of 0.16 passes at 0.159995 seconds elapsed, since the tolerance lifts the sum to
        // 0.160005.
        case WaitKind::Seconds: return time_.time() - s.since + kWaitEpsilon >= s.seconds;
        case WaitKind::SecondsRealtime: return time_.unscaledTime() - s.since + kWaitEpsilon >= s.seconds;
        case WaitKind::Until: return s.test(s.object);
        case WaitKind::While: return !s.test(s.object);
        case WaitKind::None: return true;
    }
    return true;
}

void RoutineScheduler::Resume(uint32_t slot) {
    // While this is set, Stop only leaves a request: destroying a coroutine that is executing is
    // undefined behaviour. The request is honoured below, once control is back.
    slots_[slot].running = true;
    slots_[slot].kind = WaitKind::None;
    Routine::Handle h = slots_[slot].handle;
    h.resume();
    Slot& s = slots_[slot];  // the vector may have grown meanwhile
    s.running = false;
    if (h.done() || s.stopRequested) Finish(slot);
}

void RoutineScheduler::Unlink(uint32_t slot) {
    Slot& s = slots_[slot];
    // No predecessor means the slot heads the owner's list, so the owner's index moves on instead.
    if (s.prev >= 0) slots_[s.prev].next = s.next;
    else if (s.owner) s.owner->firstRoutine_ = s.next;
    if (s.next >= 0) slots_[s.next].prev = s.prev;
    s.prev = s.next = -1;
}

void RoutineScheduler::Finish(uint32_t slot) {
    Unlink(slot);
    Slot& s = slots_[slot];
    Routine::Handle h = s.handle;
    // The slot is fully released before the frame is destroyed. Destructors of the routine's
    // locals may call back into the scheduler, and by then they find consistent lists and counts;
    // s is no longer touched either, as slots_ could grow.
    s.handle = {};
    s.used = false;
    s.owner = nullptr;
    --running_;
    free_.push_back(slot);
    if (h) h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& s = slots_[handle.slot];
    if (s.running) {
        s.stopRequested = true;  // ends when it next suspends
        return;
    }
    Finish(handle.slot);
}

void RoutineScheduler::StopAll(Component& owner) {
    int32_t i = owner.firstRoutine_;
    while (i >= 0) {
        // Read before Stop, because finishing the routine clears its links. A routine that stops
        // its own owner's routines is only marked here and leaves the list when Resume gets
        // control back.
        int32_t next = slots_[i].next;
        Stop({static_cast<uint32_t>(i), slots_[i].generation});
        i = next;
    }
}

void RoutineScheduler::ResumeReady() {
    // The count is fixed up front: routines started during this pass have already run to their
    // first wait and are not looked at until the next call.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, since a resumed body can start routines and make order_ reallocate.
        RoutineHandle h = order_[i];
        if (!IsRunning(h)) continue;
        if (slots_[h.slot].running) continue;
        if (Ready(slots_[h.slot])) Resume(h.slot);
    }
    // Drop ended entries, keep start order.
    size_t w = 0;
    // The generation check keeps an old entry from passing for a new routine in the same slot. If
    // B of A, B, C has ended, A and C move up in order.
    for (size_t i = 0; i < order_.size(); ++i)
        if (IsRunning(order_[i])) order_[w++] = order_[i];
    order_.resize(w);
}

}  // namespace platform
