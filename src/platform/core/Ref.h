#pragma once
#include <cstdint>
#include <type_traits>

namespace platform {

// Shared liveness flag of one engine object. The object holds one reference; every Ref holds one more.
// Single-threaded by design: the engine runs on one thread.
struct LifeToken {
    uint32_t refs = 1;
    bool alive = true;

    static LifeToken* Create();
    void Retain() { ++refs; }
    void Release();
};

// Weak handle to an engine object (scene object, transform, component). Reads as empty once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object, LifeToken* token) : ptr_(object), token_(object ? token : nullptr) {
        if (token_) token_->Retain();
    }
    // From an object that carries its own token (SceneObject, Component, Transform).
    Ref(T* object) : Ref(object, object ? object->lifeToken() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Raw()), other.Token()) {}

    Ref(const Ref& o) : ptr_(o.ptr_), token_(o.token_) {
        if (token_) token_->Retain();
    }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), token_(o.token_) {
        o.ptr_ = nullptr;
        o.token_ = nullptr;
    }
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            if (o.token_) o.token_->Retain();
            Reset();
            ptr_ = o.ptr_;
            token_ = o.token_;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            Reset();
            ptr_ = o.ptr_;
            token_ = o.token_;
            o.ptr_ = nullptr;
            o.token_ = nullptr;
        }
        return *this;
    }
    ~Ref() { Reset(); }

    void Reset() {
        if (token_) token_->Release();
        token_ = nullptr;
        ptr_ = nullptr;
    }

    T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    // True when the handle was set but its object has been destroyed since.
    bool IsDestroyed() const { return token_ && !token_->alive; }

    T* Raw() const { return ptr_; }
    LifeToken* Token() const { return token_; }

private:
    T* ptr_ = nullptr;
    LifeToken* token_ = nullptr;
};

template <class T>
Ref<T> MakeRef(T* object) {
    return Ref<T>(object);
}

}  // namespace platform
