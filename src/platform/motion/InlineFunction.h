/*
 * Holds one callable of any matching type behind a fixed-size buffer and a pointer to a table of
 * functions that know its real type. Emplace picks the inline or the heap table when a callable is
 * stored; calling, moving and destroying then go through that table. ops_ is also the empty mark:
 * it is null exactly when the buffer holds nothing, and every path that fills or empties the
 * buffer must keep it so.
 */
#pragma once
// A move-only callable with inline storage: lambdas up to Capacity bytes (a `this` pointer and a few values) are
// kept in place, so tween callbacks cost no heap allocation. Larger callables fall back to the heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    // InlineFunction itself is excluded, so that moves and the deleted copy are not taken over by
    // this template.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        Emplace<D>(std::forward<F>(f));
    }

    InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        // Without this test a self-move would destroy the callable and then find nothing to move.
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction& operator=(F&& f) {
        // Emptied first: if building the new callable throws, or it is a null function pointer,
        // this stays empty.
        Reset();
        Emplace<D>(std::forward<F>(f));
        return *this;
    }

    void Reset() {
        if (ops_) {
            ops_->destroy(storage_);
            ops_ = nullptr;
        }
    }
    explicit operator bool() const { return ops_ != nullptr; }
    // Must not be called while empty, as ops_ is null then; test with operator bool first.
    R operator()(Args... args) { return ops_->invoke(storage_, std::forward<Args>(args)...); }

    // True when a callable of type F is stored without a heap allocation.
    template <class F>
    static constexpr bool kStoredInline = sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
                                          std::is_nothrow_move_constructible_v<F>;

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* dst, void* src);
        void (*destroy)(void*);
    };

    template <class D>
    static const Ops* InlineOps() {
        static constexpr Ops ops{
            [](void* s, Args&&... a) -> R { return (*static_cast<D*>(s))(std::forward<Args>(a)...); },
            [](void* dst, void* src) {
                new (dst) D(std::move(*static_cast<D*>(src)));
                // The source object ends here, so MoveFrom clears the source's ops_ to keep it
                // from being destroyed twice.
                static_cast<D*>(src)->~D();
            },
            [](void* s) { static_cast<D*>(s)->~D(); }};
        return &ops;
    }
    // The buffer holds only a D*, so a move copies the pointer and the callable stays where it is.
    template <class D>
    static const Ops* HeapOps() {
        static constexpr Ops ops{
            [](void* s, Args&&... a) -> R { return (**static_cast<D**>(s))(std::forward<Args>(a)...); },
            [](void* dst, void* src) { *static_cast<D**>(dst) = *static_cast<D**>(src); },
            [](void* s) { delete *static_cast<D**>(s); }};
        return &ops;
    }

    template <class D, class F>
    void Emplace(F&& f) {
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (!f) return;  // an empty function pointer stays an empty callable
        }
        if constexpr (kStoredInline<D>) {
            new (storage_) D(std::forward<F>(f));
            // Set after the construction, so a throwing constructor leaves no table for an object
            // that was never built.
            ops_ = InlineOps<D>();
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
            ops_ = HeapOps<D>();
        }
    }
    // Expects this to be empty; the assignment calls Reset before it.
    void MoveFrom(InlineFunction& o) {
        if (o.ops_) {
            o.ops_->move(storage_, o.storage_);
            ops_ = o.ops_;
            o.ops_ = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace platform
