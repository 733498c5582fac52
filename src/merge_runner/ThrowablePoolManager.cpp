/*
 * Ties the engine's object pool to the life of a projectile: made from the template, activated
 * when taken, deactivated when returned. Awake builds the pool, which the Shooter on the same
 * object looks up in its Start. Returns come through the projectiles' static event, heard while
 * this component is enabled.
 */
#include "merge_runner/ThrowablePoolManager.h"

#include "framework/Tovik.h"
#include "framework/TovikExtensions.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"

PR_REGISTER_COMPONENT(ThrowablePoolManager);

void ThrowablePoolManager::Fields(platform::FieldVisitor& f) {
    f("ThrowablePrefab", ThrowablePrefab);
    f("startCapacity", startCapacity);
    f("maxCapacity", maxCapacity);
}

void ThrowablePoolManager::Awake() {
    // The callbacks capture this, which holds because the pool is owned by this object.
    ThrowablePool = std::make_unique<Throwable::Pool>(
        [this] { return CreateThrowable(); }, [this](Throwable* t) { OnTakeThrowableFromPool(t); },
        [this](Throwable* t) { OnReturnThrowableToPool(t); }, [this](Throwable* t) { OnDestroyThrowable(t); },
        /*collectionCheck=*/true, startCapacity, maxCapacity);
}

void ThrowablePoolManager::OnEnable() {
    // The event is static and outlives this object, so the subscription has to end in OnDisable.
    Throwable::OnMovementCompleted.Subscribe(this, &ThrowablePoolManager::ReturnObjectToPool);
}

void ThrowablePoolManager::OnDisable() {
    Throwable::OnMovementCompleted.Unsubscribe(this, &ThrowablePoolManager::ReturnObjectToPool);
}

void ThrowablePoolManager::Update() {
    if (!ThrowablePool) return;
    InactiveCount = ThrowablePool->CountInactive();
    ActiveCount = ThrowablePool->CountActive();
}

Throwable* ThrowablePoolManager::CreateThrowable() {
    if (!ThrowablePrefab) {
        platform::Log::Error("ThrowablePoolManager on \"" + sceneObject().name() + "\": no ThrowablePrefab to make a projectile from");
        return nullptr;
    }
    platform::SceneObject* o = platform::Instantiate(world(), *ThrowablePrefab);
    if (!o) return nullptr;
    auto* t = o->GetComponent<Throwable>();
    // The instance already stands in the world, so it is destroyed before null is returned.
    if (!t) {
        platform::Log::Error("ThrowablePoolManager: the template \"" + ThrowablePrefab->name() + "\" has no Throwable");
        world().Destroy(*o);
        return nullptr;
    }
    o->transform().SetParent(&transform(), false);
    // Also sets InPool, so contacts are ignored until OnTakeThrowableFromPool clears it.
    t->SetPool(ThrowablePool.get());
    TovikSDK::Tovik::VibrateSoft(world());
    return t;
}

void ThrowablePoolManager::OnTakeThrowableFromPool(Throwable* t) {
    t->sceneObject().SetActive(true);
    TovikSDK::Tovik::VibrateSoft(world());
    t->InPool = false;
}

void ThrowablePoolManager::OnReturnThrowableToPool(Throwable* t) {
    t->sceneObject().SetActive(false);
    // A flight ended by a contact still has its tween running; left alive, it would move the
    // pooled object and announce a second end on arrival.
    platform::Tweens::Kill(t->transform());
    t->InPool = true;
}

void ThrowablePoolManager::OnDestroyThrowable(Throwable* t) {
    TovikExtensions::VX_Print(t->sceneObject().name() + " destroyed because max number of objects reached.");
}

void ThrowablePoolManager::ReturnObjectToPool(Throwable* t, Throwable::Pool* pool) {
    // Every enabled manager hears every projectile's event; comparing the pools leaves the release
    // to the owner.
    if (t && pool && pool == ThrowablePool.get()) ThrowablePool->Release(t);
}
