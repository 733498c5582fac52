/*
 * Keeps a scene object's effective active state in step with its own flag and its parent's state,
 * and attaches and tears down components. SetActive and reparenting both end in RefreshActive,
 * which walks down the children, while enabling and disabling go through the world.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/World.h"

namespace platform {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), token_(LifeToken::Create()), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Destroys the components while the life token still reads alive; it is marked dead only
    // afterwards.
    components_.clear();
    token_->alive = false;
    token_->Release();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    RefreshActive(p ? p->sceneObject().activeInHierarchy_ : true);
}

void SceneObject::OnParentChanged(bool wasActiveInHierarchy) {
    Transform* p = transform_.parent();
    RefreshActive(p ? p->sceneObject().activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // The children depend only on this value, so an unchanged result ends the walk here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        if (!awaitingBatch_ && !pendingDestroy_) ActivateComponents();
    } else {
        DeactivateComponents();
    }
    // Copy: callbacks may reparent children.
    std::vector<Transform*> kids = transform_.children();
    for (Transform* c : kids) c->sceneObject().RefreshActive(activeInHierarchy_);
}

void SceneObject::ActivateComponents() { world_->Activate(*this); }

void SceneObject::DeactivateComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        world_->Disable(*c);
        world_->routines_.StopAll(*c);
    }
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> c, uint8_t steps) {
    Component& ref = *c;
    ref.owner_ = this;
    ref.steps_ = steps;
    components_.push_back(std::move(c));
    ++world_->structureEpoch_;
    if (!awaitingBatch_ && activeInHierarchy_ && !pendingDestroy_) {
        ref.awoken_ = true;
        ref.Awake();
        // Awake may have disabled the component, deactivated the object or requested destruction,
        // so these conditions are read afresh.
        if (ref.enabled_ && activeInHierarchy_ && !ref.pendingDestroy_) world_->Enable(ref);
    }
    return ref;
}

}  // namespace platform
