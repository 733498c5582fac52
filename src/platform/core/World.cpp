/*
 * Runs the object lifecycle and the frame loop. Objects sit in one vector of owned slots, and live
 * components sit in three step lists, each component knowing its index. Enabling a component puts
 * it on its lists and queues its Start; Step then drains the start queue and walks the lists.
 * Callbacks can change the world during a walk, so removal only empties a slot, and Compact closes
 * the gaps at the end of Step. Queued starts and destructions are held as Ref handles and resolved
 * again before use, as the target may be gone by then.
 */
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Profiler.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {
// These index lists_, listDirty_ and each component's listIndex_, so all three must keep the same
// order.
constexpr int kUpdateList = 0, kLateList = 1, kFixedList = 2;
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

// The scheduler is given time_, which is declared before routines_ and so is already constructed
// here.
World::World() : routines_(time_) {}

World::~World() {
    // Tear down every object (with callbacks), then the systems.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i] && !objects_[i]->transform_.parent()) DestroyObjectNow(*objects_[i]);
    objects_.clear();
    systemOrder_.clear();
    systems_.clear();
    // Taken out of the member first, so a callback that registers again does not change the vector
    // being walked.
    auto atEnd = std::move(atEnd_);
    for (auto& [key, fn] : atEnd) fn();
}

void World::TakeMovedTransforms(std::vector<Transform*>& out) {
    out.clear();
    // The swap leaves the caller's emptied buffer with the world, so storage is reused from call
    // to call.
    out.swap(movedTransforms_);
    for (Transform* t : out) {
        t->queued_ = false;
        t->localToWorldMatrix();  // clean again, so that its next change queues it again
    }
}

void World::ForgetMoved(Transform& t) {
    auto it = std::find(movedTransforms_.begin(), movedTransforms_.end(), &t);
    if (it != movedTransforms_.end()) movedTransforms_.erase(it);
    t.queued_ = false;
}

// A WorldStatic set by this world, then by another, then by this one again registers here twice;
// matching on the key keeps that to one call.
void World::AtEnd(const void* key, std::function<void()> fn) {
    for (auto& [k, f] : atEnd_)
        if (k == key) {
            f = std::move(fn);
            return;
        }
    atEnd_.emplace_back(key, std::move(fn));
}

// The parent is linked directly, without SetParent, so the local pose is left untouched. The
// active state is copied from the parent: a child made under an inactive parent is inactive.
SceneObject& World::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *obj;
    o.worldIndex_ = static_cast<int32_t>(objects_.size());
    objects_.push_back(std::move(obj));
    ++liveObjects_;
    ++structureEpoch_;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
        o.activeInHierarchy_ = parent->sceneObject().activeInHierarchy_;
    }
    if (batchDepth_ > 0) {
        o.awaitingBatch_ = true;
        batch_.emplace_back(&o);
    }
    return o;
}

// With two batches open, closing the inner one takes the depth from 2 to 1 and returns; the outer
// one reaches 0 and activates.
void World::CloseBatch() {
    if (--batchDepth_ > 0) return;
    // Moved out first, so an Awake that opens its own batch fills a fresh list while this one is
    // walked.
    std::vector<Ref<SceneObject>> pending = std::move(batch_);
    batch_.clear();
    for (auto& r : pending) {
        SceneObject* o = r.Get();
        if (!o) continue;
        o->awaitingBatch_ = false;
        if (o->activeInHierarchy_ && !o->pendingDestroy_) Activate(*o);
    }
}

void World::Activate(SceneObject& o) {
    // By index: Awake may add components.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.pendingDestroy_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        // Awake may have disabled or destroyed the component or deactivated its object, so
        // everything is tested after it.
        if (c.enabled_ && o.activeInHierarchy_ && !c.pendingDestroy_ && !o.pendingDestroy_) Enable(c);
        // The components after this one keep awoken_ false, so a later Activate still wakes them.
        if (!o.activeInHierarchy_) break;
    }
}

void World::Enable(Component& c) {
    if (c.live_) return;
    // Set, and the lists joined, before OnEnable runs, so a Disable called from inside it finds
    // everything to undo.
    c.live_ = true;
    if (c.steps_ & Component::kUpdate) AddToList(kUpdateList, c);
    if (c.steps_ & Component::kLateUpdate) AddToList(kLateList, c);
    if (c.steps_ & Component::kFixedUpdate) AddToList(kFixedList, c);
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(&c);
    }
    c.OnEnable();
}

void World::Disable(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    for (int l = 0; l < 3; ++l) RemoveFromList(l, c);
    c.OnDisable();
}

void World::AddToList(int list, Component& c) {
    if (c.listIndex_[list] >= 0) return;
    c.listIndex_[list] = static_cast<int32_t>(lists_[list].size());
    lists_[list].push_back(&c);
}

// Nulls the slot instead of erasing, so other indices stay valid during a walk. Removing B from
// [A, B, C] leaves [A, null, C] with C still at 2; Compact later moves C to 1.
void World::RemoveFromList(int list, Component& c) {
    int32_t i = c.listIndex_[list];
    if (i < 0) return;
    lists_[list][i] = nullptr;
    c.listIndex_[list] = -1;
    listDirty_[list] = true;
}

void World::RunStarts() {
    // Components enabled by a Start get theirs in the same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].Get();
        if (!c) continue;
        // Cleared before the tests below: a component disabled ahead of its Start is dropped here,
        // and its next Enable queues it again.
        c->startQueued_ = false;
        if (c->started_ || !c->live_ || c->pendingDestroy_ || c->owner_->pendingDestroy_) continue;
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

void World::RunList(int list) {
    // The length is fixed up front, so components that join during the walk wait for the next one.
    const size_t n = lists_[list].size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lists_[list][i];
        if (!c || !c->started_ || c->pendingDestroy_ || c->owner_->pendingDestroy_) continue;
        switch (list) {
            case kUpdateList: c->Update(); break;
            case kLateList: c->LateUpdate(); break;
            default: c->FixedUpdate(); break;
        }
    }
}

void World::Step(float dt) {
    PR_PROFILE_FRAME_SCOPE("Frame");
    inFrame_ = true;
    time_.BeginFrame(dt);
    RunSystems(&System::BeginFrame);
    RunStarts();

    fixedAccumulator_ += time_.deltaTime();
    const double fixed = time_.fixedDeltaTime();
    int steps = 0;
    // With a fixed step of 0.02, a deltaTime of 0.05 gives two steps and carries 0.01 over to the
    // next frame. The small tolerance keeps rounding from delaying a step that is due.
    while (fixedAccumulator_ + 1e-7 >= fixed) {
        // At a fixed step of 0.02, a frame of 0.2 runs eight steps and drops the remaining 0.04.
        if (steps == kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;  // drop the backlog instead of spiralling
            break;
        }
        fixedAccumulator_ -= fixed;
        time_.EnterFixedStep();
        RunList(kFixedList);
        RunSystems(&System::FixedStep);
        time_.LeaveFixedStep();
        ++steps;
    }
    // The tolerance above can leave the remainder just below zero.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    RunStarts();
    {
        PR_PROFILE_SCOPE("Update");
        RunList(kUpdateList);
    }
    {
        PR_PROFILE_SCOPE("Routines");
        routines_.ResumeReady();
    }
    RunSystems(&System::AfterUpdate);
    {
        PR_PROFILE_SCOPE("LateUpdate");
        RunList(kLateList);
    }
    {
        PR_PROFILE_SCOPE("Render");
        RunSystems(&System::Render);
    }
    // Runs before the EndOfFrame hooks so they see the scene without the destroyed objects, and
    // again after them for whatever they destroy.
    ProcessDestroyQueue();
    RunSystems(&System::EndOfFrame);
    ProcessDestroyQueue();
    Compact();
    inFrame_ = false;
}

void World::RenderOnly() {
    PR_PROFILE_SCOPE("Render");
    inFrame_ = true;
    RunSystems(&System::Render);
    inFrame_ = false;
}

void World::SendApplicationPause(bool paused) {
    if (InputListener* l = input_.listener()) l->OnApplicationPause(paused);
    // Objects created by the handlers lie past this count and are not notified.
    const size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        SceneObject* o = objects_[i].get();
        if (!o || o->pendingDestroy_ || !o->activeInHierarchy_) continue;
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component& c = *o->components_[k];
            if (c.awoken_ && !c.pendingDestroy_) c.OnApplicationPause(paused);
        }
    }
    // Same walk as RunSystems, written out because this hook takes an extra argument.
    ++systemWalkDepth_;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->ApplicationPause(*this, paused);
    if (--systemWalkDepth_ == 0 && systemsUnsorted_) SortSystems();
}

void World::SendSceneLoaded() { RunSystems(&System::SceneLoaded); }

void World::Destroy(SceneObject& object) {
    if (object.pendingDestroy_) return;
    // Only this object is flagged now; its descendants are flagged when DestroyObjectNow collects
    // the subtree.
    object.pendingDestroy_ = true;
    destroyObjects_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component.pendingDestroy_) return;
    component.pendingDestroy_ = true;
    destroyComponents_.emplace_back(&component);
}

void World::ProcessDestroyQueue() {
    // OnDestroy handlers may destroy more.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Each round works on a local list, so what the handlers destroy lands in the member and
        // is taken by the next round.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyComponentNow(*c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& r : objs)
            if (SceneObject* o = r.Get()) DestroyObjectNow(*o);
    }
}

void World::DestroyImmediate(SceneObject& object) { DestroyObjectNow(object); }

void World::DestroyAllExceptSurvivors() {
    // Gathered as handles before anything is destroyed, since callbacks may add objects or delete
    // another root.
    std::vector<Ref<SceneObject>> roots;
    for (auto& o : objects_)
        if (o && !o->transform_.parent() && !o->survivesLoad_) roots.emplace_back(o.get());
    for (auto& r : roots)
        if (SceneObject* o = r.Get()) DestroyObjectNow(*o);
}

// Order matters: OnDisable, then OnDestroy while the component is still intact, then its routines
// and list slots, and deletion last. The epoch moves at both ends, so a cache rebuilt during the
// callbacks is also outdated.
void World::DestroyComponentNow(Component& c) {
    ++structureEpoch_;
    Disable(c);
    c.pendingDestroy_ = true;
    if (c.awoken_) c.OnDestroy();
    routines_.StopAll(c);
    for (int l = 0; l < 3; ++l) RemoveFromList(l, c);
    auto& comps = c.owner_->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
    if (it != comps.end()) comps.erase(it);  // deletes c
    ++structureEpoch_;
}

// Works in three passes over the subtree: disable all, call OnDestroy on all, then free. OnDestroy
// can therefore still reach the other objects of the subtree, unless a callback has deleted them.
void World::DestroyObjectNow(SceneObject& root) {
    ++structureEpoch_;
    // Collect the subtree, parents before children.
    std::vector<Ref<SceneObject>> subtree;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        subtree.emplace_back(o);
        o->pendingDestroy_ = true;
        const auto& kids = o->transform_.children();
        // Pushed in reverse so that siblings pop in order: a root with children A and B is
        // collected as root, A, A's descendants, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->sceneObject());
    }
    for (auto& r : subtree)
        if (SceneObject* o = r.Get())
            for (size_t i = 0; i < o->components_.size(); ++i) Disable(*o->components_[i]);
    for (auto& r : subtree)
        if (SceneObject* o = r.Get())
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.awoken_) c.OnDestroy();
            }
    // Children first, so each leaves its parent's list before the parent goes.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = it->Get();
        if (!o) continue;
        for (auto& c : o->components_) {
            routines_.StopAll(*c);
            for (int l = 0; l < 3; ++l) RemoveFromList(l, *c);
        }
        // Children that were reparented elsewhere during callbacks are not ours to delete.
        o->transform_.Detach();
        // Children still attached here joined during the callbacks and are not in the collected
        // subtree; they become roots.
        for (Transform* child : std::vector<Transform*>(o->transform_.children())) child->parent_ = nullptr;
        o->transform_.children_.clear();
        int32_t idx = o->worldIndex_;
        if (idx >= 0 && idx < static_cast<int32_t>(objects_.size()) && objects_[idx].get() == o) {
            objects_[idx].reset();
            objectsDirty_ = true;
            --liveObjects_;
        }
    }
}

// Shifts entries down in order, so step order and creation order survive, and rewrites each stored
// index to match. It must not run during a walk over these vectors.
void World::Compact() {
    for (int l = 0; l < 3; ++l) {
        if (!listDirty_[l]) continue;
        auto& v = lists_[l];
        size_t w = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i]) {
                v[i]->listIndex_[l] = static_cast<int32_t>(w);
                v[w++] = v[i];
            }
        v.resize(w);
        listDirty_[l] = false;
    }
    if (objectsDirty_) {
        size_t w = 0;
        for (size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i]) {
                objects_[i]->worldIndex_ = static_cast<int32_t>(w);
                if (w != i) objects_[w] = std::move(objects_[i]);
                ++w;
            }
        objects_.resize(w);
        objectsDirty_ = false;
    }
}

// A linear scan that returns the first match, so of two active objects with the same name the one
// created earlier wins.
SceneObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o && !o->pendingDestroy_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o && !o->pendingDestroy_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o && !o->pendingDestroy_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// Unlike the lookups above, this includes inactive objects and those awaiting destruction.
std::vector<SceneObject*> World::RootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o && !o->transform_.parent()) out.push_back(o.get());
    return out;
}

void World::RunSystems(void (System::*hook)(World&)) {
    // By index, sorting deferred: a hook may add a system (a module creating its service on first use).
    ++systemWalkDepth_;
    // The size is read on each pass, so a system added by a hook gets this same hook before the
    // walk ends.
    for (size_t i = 0; i < systemOrder_.size(); ++i) (systemOrder_[i].get()->*hook)(*this);
    if (--systemWalkDepth_ == 0 && systemsUnsorted_) SortSystems();
}

// During a walk this only sets the flag, as reordering could skip or repeat a system; the
// outermost walk sorts when it finishes. The sort is stable, so systems with equal order() keep
// their relative order.
void World::SortSystems() {
    if (systemWalkDepth_ > 0) {
        systemsUnsorted_ = true;
        return;
    }
    systemsUnsorted_ = false;
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

}  // namespace platform
