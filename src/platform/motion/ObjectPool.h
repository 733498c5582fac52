#pragma once
// A pool of reusable objects (projectiles, pickups), handed out by pointer:
//   ObjectPool<Throwable> pool(create, onGet, onRelease, onDestroy, /*collectionCheck=*/true, 10, 1000);
//   Throwable* t = pool.Get();  ...  pool.Release(t);
// Get takes a resting object (or creates one) and runs onGet; Release runs onRelease and keeps the object, or
// hands it to onDestroy when maxSize objects already rest in the pool. Engine objects (components, scene objects)
// are held by Ref, so one destroyed elsewhere while resting is dropped instead of handed out.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"

namespace platform {

template <class T>
class ObjectPool {
public:
    using Create = std::function<T*()>;
    using Action = std::function<void(T*)>;

    explicit ObjectPool(Create createFunc, Action actionOnGet = nullptr, Action actionOnRelease = nullptr,
                        Action actionOnDestroy = nullptr, bool collectionCheck = true, int defaultCapacity = 10,
                        int maxSize = 10000)
        : create_(std::move(createFunc)),
          onGet_(std::move(actionOnGet)),
          onRelease_(std::move(actionOnRelease)),
          onDestroy_(std::move(actionOnDestroy)),
          collectionCheck_(collectionCheck) {
        if (maxSize <= 0) {
            Log::Error("ObjectPool: maxSize must be greater than 0 (got " + std::to_string(maxSize) + "); using 1");
            maxSize = 1;
        }
        maxSize_ = static_cast<size_t>(maxSize);
        inactive_.reserve(static_cast<size_t>(std::clamp(defaultCapacity, 0, maxSize)));
    }
    // Resting objects are only forgotten: their owner is being torn down, so no callbacks run.
    ~ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A resting object, or a new one from the create function; nullptr only if that returns none.
    T* Get() {
        T* object = nullptr;
        while (!inactive_.empty() && !object) {
            object = Pointer(inactive_.back());
            inactive_.pop_back();
            if (!object) --countAll_;  // destroyed while resting
        }
        if (!object) {
            if (!create_) return nullptr;
            object = create_();
            if (!object) return nullptr;
            ++countAll_;
        }
        if (onGet_) onGet_(object);
        return object;
    }

    // Releasing an object that already rests in the pool is an error and is ignored (with collectionCheck).
    void Release(T* object) {
        if (!object) {
            Log::Error("ObjectPool: cannot release a null object");
            return;
        }
        if (collectionCheck_ && Contains(object)) {
            Log::Error("ObjectPool: trying to release an object that has already been released to the pool");
            return;
        }
        if (onRelease_) onRelease_(object);
        if (inactive_.size() < maxSize_) {
            inactive_.push_back(Stored(object));
        } else {
            if (onDestroy_) onDestroy_(object);
            --countAll_;
        }
    }

    // Hands every resting object to onDestroy and forgets them; objects in use stay counted.
    void Clear() {
        auto resting = std::move(inactive_);
        inactive_.clear();
        for (auto& stored : resting) {
            if (T* object = Pointer(stored); object && onDestroy_) onDestroy_(object);
            --countAll_;
        }
    }

    // Objects made by the pool and not destroyed by it, in use or resting.
    int CountAll() const { return countAll_; }
    int CountActive() const { return countAll_ - CountInactive(); }
    int CountInactive() const { return static_cast<int>(inactive_.size()); }

private:
    static constexpr bool kEngineObject = requires(T* t) { t->lifeToken(); };
    using StoredType = std::conditional_t<kEngineObject, Ref<T>, T*>;

    static StoredType Stored(T* object) {
        if constexpr (kEngineObject) return Ref<T>(object);
        else return object;
    }
    static T* Pointer(const StoredType& stored) {
        if constexpr (kEngineObject) return stored.Get();
        else return stored;
    }
    bool Contains(T* object) const {
        for (const auto& stored : inactive_)
            if (Pointer(stored) == object) return true;
        return false;
    }

    Create create_;
    Action onGet_, onRelease_, onDestroy_;
    bool collectionCheck_;
    size_t maxSize_ = 10000;
    std::vector<StoredType> inactive_;
    int countAll_ = 0;
};

}  // namespace platform
