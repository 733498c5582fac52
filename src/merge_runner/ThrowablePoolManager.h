#pragma once
// The pool of a shooter's projectiles, on the engine's object pool: it makes them from the template under its own
// object, shows them when handed out, hides them and stops their flight when they come back.
#include <memory>

#include "merge_runner/Throwable.h"
#include "platform/core/Component.h"

namespace platform {
class Template;
}

class ThrowablePoolManager : public platform::Component {
    PR_COMPONENT(ThrowablePoolManager)

public:
    std::unique_ptr<Throwable::Pool> ThrowablePool;
    const platform::Template* ThrowablePrefab = nullptr;
    int startCapacity = 10;
    int maxCapacity = 1000;
    int InactiveCount = 0;
    int ActiveCount = 0;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Throwable* CreateThrowable();
    void OnTakeThrowableFromPool(Throwable* t);
    void OnReturnThrowableToPool(Throwable* t);
    void OnDestroyThrowable(Throwable* t);
    void ReturnObjectToPool(Throwable* t, Throwable::Pool* pool);
};
