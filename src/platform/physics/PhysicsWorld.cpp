/*
 * Keeps colliders in step with their transforms, steps the rigid bodies, delivers trigger enter
 * and exit calls and answers ray casts. Registration gives a collider a slot, finds the body above
 * it and watches its transform; that slot is the key shared by the collider table, the dynamics
 * scene and the contact events. Moved transforms are turned back into slots and re-read before a
 * step or a cast uses them. Within a step the order is sync, simulate, sync again if poses were
 * written, find contacts, then call handlers.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderTable.h"
#include "platform/physics/DynamicsScene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerContacts.h"

namespace platform {

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Normalises a cast's direction and distance; false when the cast can hit nothing.
bool PrepareCast(const Vec3& origin, const Vec3& direction, float& maxDistance, Vec3& dir) {
    // An infinite maxDistance passes, being the default. NaN needs its own test because NaN < 0 is
    // false.
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0) return false;
    const float len = glm::length(direction);
    // Written as !(len > 0) so that NaN fails too. Finite but huge components can still overflow
    // to an infinite length, which would divide down to a zero direction. A direction of (0, 0, 4)
    // becomes (0, 0, 1), so distances are in world units whatever length the caller passed.
    if (!(len > 0) || !std::isfinite(len)) return false;
    dir = direction / len;
    return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      dynamics_(std::make_unique<phys::DynamicsScene>()),
      contacts_(std::make_unique<phys::TriggerContacts>()) {
    colliders_ = std::make_unique<phys::ColliderTable>();
}

PhysicsWorld::~PhysicsWorld() {
    // The world tears its objects down before its systems; anything left is detached here.
    for (size_t i = 0; i < colliders_->capacity(); ++i) {
        phys::ColliderEntry& e = colliders_->at(static_cast<int>(i));
        if (e.collider) {
            e.transform->Unwatch();
            // With physics_ cleared, a later Unregister returns at its first test.
            e.collider->physics_ = nullptr;
            e.collider->slot_ = -1;
        }
    }
    for (Rigidbody* rb : bodyOwners_)
        if (rb) {
            rb->physics_ = nullptr;
            rb->body_ = -1;
        }
    colliders_.reset();
    dynamics_.reset();
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (PhysicsWorld* p = world.GetSystem<PhysicsWorld>()) return *p;
    return world.EmplaceSystem<PhysicsWorld>(world);
}

Vec3 PhysicsWorld::gravity() const { return dynamics_->gravity(); }
void PhysicsWorld::SetGravity(const Vec3& g) { dynamics_->SetGravity(g); }

size_t PhysicsWorld::colliderCount() const { return colliders_->size(); }
size_t PhysicsWorld::bodyCount() const { return dynamics_->bodyCount(); }
size_t PhysicsWorld::contactCount() const { return contacts_->size(); }

// ---- registration ----

void PhysicsWorld::Register(Collider& c) {
    if (c.physics_) return;
    // The order is given once and kept across disabling, while the registration number is new
    // every time. If A and B register and A then leaves and returns, A has order 1 and
    // registration 3, so it keeps its place but events recorded for its registration 1 no longer
    // match.
    if (c.order_ == 0) c.order_ = ++nextOrder_;
    const int slot = colliders_->Add(c, ++nextRegistration_, c.order_);
    c.physics_ = this;
    c.slot_ = slot;
    phys::ColliderEntry& e = colliders_->at(slot);
    e.body = ResolveBody(slot);
    Watch(slot);
    dynamics_->UpdateSolid(slot, e);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.physics_ != this) return;
    // Unwatch reads the entry's transform and chain link, so it has to run before the slot is
    // removed from the table.
    Unwatch(c.slot_);
    dynamics_->RemoveSolid(c.slot_);
    colliders_->Remove(c.slot_);
    c.physics_ = nullptr;
    c.slot_ = -1;
}

void PhysicsWorld::ShapeChanged(Collider& c) {
    // Forced, because a changed shape or trigger flag need not change the transform's stamp.
    if (c.physics_ == this) SyncSlot(c.slot_, true);
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.physics_) return;
    SceneObject* object = &rb.sceneObject();
    if (bodyOf_.count(object)) {
        Log::Error(fmt::format("Rigidbody: '{}' has more than one rigid body; only the first is simulated",
                               object->name()));
        // The extra component keeps a null physics_, so its later Unregister and settings calls do
        // nothing here.
        return;
    }
    const int body = dynamics_->AddBody(rb);
    rb.physics_ = this;
    rb.body_ = body;
    // Must be recorded before the reattachment below, which finds bodies through this map.
    bodyOf_[object] = body;
    if (bodyOwners_.size() <= static_cast<size_t>(body)) bodyOwners_.resize(static_cast<size_t>(body) + 1);
    bodyOwners_[body] = &rb;
    dynamics_->SetVelocity(body, rb.velocity_);
    dynamics_->SetAngularVelocity(body, rb.angularVelocity_);
    ReattachSubtreeOf(rb);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (rb.physics_ != this) return;
    const int body = rb.body_;
    // Saved in the component before the body goes, so that registering it again resumes with the
    // same velocities.
    rb.velocity_ = dynamics_->Velocity(body);
    rb.angularVelocity_ = dynamics_->AngularVelocity(body);
    dynamics_->RemoveBody(body);
    // Erased before the colliders are reattached, or ResolveBody would find the removed body
    // again.
    bodyOf_.erase(&rb.sceneObject());
    bodyOwners_[body] = nullptr;
    rb.physics_ = nullptr;
    rb.body_ = -1;
    ReattachCollidersOf(body);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
    if (rb.physics_ == this) dynamics_->RefreshBody(rb.body_);
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) {
    if (c.physics_ != this) return nullptr;
    SyncIfNeeded();  // a reparenting since the last step may have changed it
    const int body = colliders_->at(c.slot_).body;
    return body >= 0 ? bodyOwners_[body] : nullptr;
}

int PhysicsWorld::ResolveBody(int slot) {
    phys::ColliderEntry& e = colliders_->at(slot);
    e.bodyStructure = world_.structureEpoch();
    if (bodyOf_.empty()) return -1;
    // Starts at the collider's own object and climbs, so the nearest body wins: with bodies on
    // both a car and its wheel, a collider below the wheel belongs to the wheel.
    for (Transform* t = e.transform; t; t = t->parent()) {
        auto it = bodyOf_.find(&t->sceneObject());
        if (it != bodyOf_.end()) return it->second;
    }
    return -1;
}

void PhysicsWorld::ReattachSubtreeOf(Rigidbody& rb) {
    std::vector<Collider*> found;
    rb.sceneObject().GetComponentsInChildren<Collider>(found);
    for (Collider* c : found) {
        if (c->physics_ != this) continue;
        phys::ColliderEntry& e = colliders_->at(c->slot_);
        const int body = ResolveBody(c->slot_);
        // Colliders under a nested body still resolve to that body and are left alone.
        if (body == e.body) continue;
        e.body = body;
        // Changing body can change which pairs may touch, even though the collider itself stayed
        // where it was.
        colliders_->MarkMoved(c->slot_);
        dynamics_->UpdateSolid(c->slot_, e);
    }
}

void PhysicsWorld::ReattachCollidersOf(int body) {
    // Goes by the body index stored in each entry, not by the hierarchy, so a collider reparented
    // away since the last sync is found as well.
    for (size_t i = 0; i < colliders_->capacity(); ++i) {
        const int slot = static_cast<int>(i);
        phys::ColliderEntry& e = colliders_->at(slot);
        if (!e.collider || e.body != body) continue;
        e.body = ResolveBody(slot);
        colliders_->MarkMoved(slot);
        dynamics_->UpdateSolid(slot, e);
    }
}

// ---- keeping colliders where their transforms are ----

void PhysicsWorld::SyncSlot(int slot, bool force) {
    phys::ColliderEntry& e = colliders_->at(slot);
    const uint32_t stamp = e.transform->changeStamp();
    const bool moved = stamp != colliders_->stamp(slot);
    if (!force && !moved) return;
    colliders_->Refresh(slot, e.collider->LocalShape(), e.collider->isTrigger(), stamp);
    // A move may come from a new parent, under another body or none. Without a change of parents since the body was
    // last worked out it is the same: bodies joining and leaving reattach their colliders themselves.
    if (moved && e.bodyStructure != world_.structureEpoch()) e.body = ResolveBody(slot);
    dynamics_->UpdateSolid(slot, e);
}

void PhysicsWorld::Watch(int slot) {
    phys::ColliderEntry& e = colliders_->at(slot);
    // Colliders sharing a transform form a linked list through nextOnTransform, newest first and
    // ended by -1. Adding slots 2, 5 and 7 gives 7 -> 5 -> 2.
    auto [it, added] = firstSlotOf_.try_emplace(e.transform, slot);
    if (!added) {
        e.nextOnTransform = it->second;
        it->second = slot;
    }
    e.transform->Watch();
}

void PhysicsWorld::Unwatch(int slot) {
    phys::ColliderEntry& e = colliders_->at(slot);
    auto it = firstSlotOf_.find(e.transform);
    if (it != firstSlotOf_.end()) {
        // Removing the head promotes the next slot, or drops the key when none is left. Removing 5
        // from 7 -> 5 -> 2 links 7 straight to 2.
        if (it->second == slot) {
            if (e.nextOnTransform >= 0) it->second = e.nextOnTransform;
            else firstSlotOf_.erase(it);
        } else {
            for (int s = it->second; s >= 0; s = colliders_->at(s).nextOnTransform)
                if (colliders_->at(s).nextOnTransform == slot) {
                    colliders_->at(s).nextOnTransform = e.nextOnTransform;
                    break;
                }
        }
    }
    e.nextOnTransform = -1;
    // Balances the one Watch call made for this slot; other colliders on the transform hold their
    // own.
    e.transform->Unwatch();
}

void PhysicsWorld::SyncAll() {
    // Only the moved transforms are visited: shape changes arrive through the setters.
    world_.TakeMovedTransforms(moved_);
    movedSlots_.clear();
    for (Transform* t : moved_) {
        auto it = firstSlotOf_.find(t);
        if (it == firstSlotOf_.end()) continue;
        for (int slot = it->second; slot >= 0; slot = colliders_->at(slot).nextOnTransform) movedSlots_.push_back(slot);
    }
    moved_.clear();
    // In slot order, as a scan of every collider would go: the rigid bodies' compounds are built in that order.
    std::sort(movedSlots_.begin(), movedSlots_.end());
    for (int slot : movedSlots_) SyncSlot(slot, false);
}

void PhysicsWorld::SyncIfNeeded() {
    if (world_.hasMovedTransforms()) SyncAll();
}

void PhysicsWorld::SyncTransforms() { SyncIfNeeded(); }

// ---- the physics step ----

void PhysicsWorld::FixedStep(World& world) {
    SyncAll();
    // Step returns true when it wrote poses to transforms; the second sync then lets contacts see
    // this step's positions, not the previous ones.
    if (dynamics_->Step(world.time().fixedDeltaTime())) SyncAll();
    events_.clear();
    contacts_->Update(*colliders_, events_);
    // Cleared before delivery, so marks made by handlers last until the next step's contact
    // update.
    colliders_->ClearMoved();
    for (size_t i = 0; i < events_.size(); ++i) Deliver(events_[i]);
}

bool PhysicsWorld::IsLive(int slot, uint64_t reg) const {
    // Tested before the entry is read: a slot can be reused, and only the registration number
    // tells the new collider from the one the event was recorded for.
    if (!colliders_->IsCurrent(slot, reg)) return false;
    const phys::ColliderEntry& e = colliders_->at(slot);
    return !e.collider->pendingDestroy() && !e.object->pendingDestroy();
}

void PhysicsWorld::Deliver(const phys::ContactEvent& e) {
    DeliverTo(e.slotA, e.regA, e.slotB, e.regB, e.enter);
    // Liveness is tested again inside, since handlers on the first object may have removed either
    // collider.
    DeliverTo(e.slotB, e.regB, e.slotA, e.regA, e.enter);
}

void PhysicsWorld::DeliverTo(int receiver, uint64_t receiverReg, int other, uint64_t otherReg, bool enter) {
    if (!IsLive(receiver, receiverReg) || !IsLive(other, otherReg)) return;
    // Handles, taken before any handler runs: handlers may add, disable or destroy components.
    receivers_.clear();
    for (const auto& c : colliders_->at(receiver).object->components()) receivers_.emplace_back(c.get());
    for (size_t i = 0; i < receivers_.size(); ++i) {
        // Losing either collider ends the delivery, whereas a component that is gone or disabled
        // is only skipped. Components added by a handler are not in the list and miss this event.
        if (!IsLive(receiver, receiverReg) || !IsLive(other, otherReg)) break;
        Component* c = receivers_[i].Get();
        if (!c || c->pendingDestroy() || !c->isActiveAndEnabled()) continue;
        Collider& otherCollider = *colliders_->at(other).collider;
        if (enter) c->OnTriggerEnter(otherCollider);
        else c->OnTriggerExit(otherCollider);
    }
    receivers_.clear();
}

// ---- ray casts ----

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit) {
    Vec3 dir;
    if (!PrepareCast(origin, direction, maxDistance, dir)) return false;
    // After the argument check, so a rejected cast costs no sync.
    SyncIfNeeded();
    phys::RayHitRef best;
    if (!colliders_->RaycastClosest(origin, dir, maxDistance, layerMask, best)) return false;
    // The direction has unit length, so origin (0, 1, 0) with direction (0, 0, 1) and distance 3
    // gives the point (0, 1, 3). On a miss the caller's hit is left untouched.
    if (hit) *hit = RaycastHit{colliders_->at(best.slot).collider, origin + dir * best.distance, best.normal, best.distance};
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, maxDistance, layerMask, out);
    return out;
}

size_t PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                std::vector<RaycastHit>& out) {
    // Cleared before the argument check, so a rejected cast leaves no old hits behind.
    out.clear();
    Vec3 dir;
    if (!PrepareCast(origin, direction, maxDistance, dir)) return 0;
    SyncIfNeeded();
    // A member buffer, so repeated casts reuse its memory.
    rayHits_.clear();
    colliders_->RaycastAll(origin, dir, maxDistance, layerMask, rayHits_);
    for (const auto& h : rayHits_)
        out.push_back(RaycastHit{colliders_->at(h.slot).collider, origin + dir * h.distance, h.normal, h.distance});
    return out.size();
}

}  // namespace platform
