#pragma once
// Timed routines on C++20 coroutines:
//   Routine Shoot() { ...; co_await WaitForSeconds(0.16f); ...; }
//   StartRoutine(Shoot());
// StartRoutine runs the body at once up to its first wait. Waits resume after Update on the first frame at which
// the condition holds; a wait of t seconds resumes once at least t seconds of scaled time have passed.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

class RoutineScheduler;

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        // Frames come from a pooled allocator: no heap traffic in steady state.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

// Identifies a started routine; stale once the routine ends.
struct RoutineHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return slot != UINT32_MAX; }
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, Until, While };

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

namespace detail {
void SuspendOnPredicate(Routine::Handle h, WaitKind kind, void* object, bool (*test)(void*));
}

// Resumes on the first later frame at which pred() is true (WaitUntil) or false (WaitWhile). The predicate lives
// in the routine's frame while it waits, so nothing is allocated.
template <class F>
struct WaitUntil {
    F pred;
    explicit WaitUntil(F f) : pred(std::move(f)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::SuspendOnPredicate(h, WaitKind::Until, this, [](void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->pred()); });
    }
    void await_resume() const noexcept {}
};

template <class F>
struct WaitWhile {
    F pred;
    explicit WaitWhile(F f) : pred(std::move(f)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::SuspendOnPredicate(h, WaitKind::While, this, [](void* self) { return static_cast<bool>(static_cast<WaitWhile*>(self)->pred()); });
    }
    void await_resume() const noexcept {}
};

}  // namespace platform
