/*
 * Links a component to its owner and world: lookups go through the owning object, an effective
 * switch goes to the world, and routines go to the world's scheduler.
 */
#include "platform/core/Component.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

Component::Component() : token_(LifeToken::Create()) {}

Component::~Component() {
    // Cleared before the release, since other holders keep the token and read this flag after the
    // component is gone.
    token_->alive = false;
    token_->Release();
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Without an owner, before Awake, while inactive or during teardown, only the flag changes.
    if (!owner_ || !awoken_ || !owner_->activeInHierarchy() || pendingDestroy_) return;
    if (on) world().Enable(*this);
    else world().Disable(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return world().routines_.Start(*this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) {
    world().routines_.Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() { world().routines_.StopAll(*this); }

}  // namespace platform
