#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;
class Component;
class Rigidbody;
class SceneObject;
class Transform;
class World;

namespace phys {
class ColliderTable;
class DynamicsScene;
class TriggerContacts;
struct ContactEvent;
struct RayHitRef;
}  // namespace phys

// The physics of one world: colliders, trigger contacts, ray casts and rigid bodies (on Bullet).
//
// Every physics step (the FixedStep hook, after the components' FixedUpdate): colliders are brought to where their
// transforms are; rigid bodies are stepped and their poses written back to their transforms; then trigger contacts
// are found and delivered. A trigger contact exists between two colliders that overlap (touching counts) when at
// least one of them is a trigger, whatever moved them (transforms, tweens, rigid bodies), except between colliders
// of the same scene object or of the same rigid body. OnTriggerExit calls of the step come first, then
// OnTriggerEnter calls; within each, pairs are ordered by the colliders' registration order (the order in which they
// were first enabled in this world: lower first, then by the other collider). Each call goes to every active and
// enabled component of the collider's scene object with the other collider as argument: first to the object of the
// earlier collider, then to the other. Before every call both colliders must still be enabled, active and not
// pending destruction, and the component too; handlers may destroy, disable and create objects.
// A collider that is disabled, destroyed or deactivated leaves its contacts without an exit call.
class PhysicsWorld final : public System {
public:
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics of a world, created on first use.
    static PhysicsWorld& Of(World& world);

    void FixedStep(World& world) override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);

    // Closest collider hit by the ray from `origin` along `direction` (normalised here; a zero direction hits
    // nothing) within `maxDistance`, among enabled colliders whose scene object's layer bit (1 << layer) is in
    // `layerMask`. Triggers are hit; a collider the ray starts inside is not. Equal distances go to the earlier
    // registered collider. Colliders moved since the last physics step are hit where they are now.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity, int layerMask = kAllLayers,
                 RaycastHit* hit = nullptr);
    // Every hit, nearest first (then by registration order).
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                       int layerMask = kAllLayers);
    // The same into a caller's buffer (cleared first), for casts every frame; returns the number of hits.
    size_t RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      std::vector<RaycastHit>& out);

    // Brings every collider to where its transform is now. Queries and physics steps do this themselves; it visits
    // only the colliders whose transforms moved (each collider's transform is watched), so idle ones cost nothing.
    void SyncTransforms();

    size_t colliderCount() const;
    size_t bodyCount() const;
    // Trigger contacts in progress after the last physics step.
    size_t contactCount() const;

private:
    friend class Collider;
    friend class Rigidbody;

    void Register(Collider& c);
    void Unregister(Collider& c);
    void ShapeChanged(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void BodySettingsChanged(Rigidbody& rb);
    phys::DynamicsScene& dynamics() { return *dynamics_; }
    Rigidbody* AttachedBody(const Collider& c);

    void SyncIfNeeded();
    void SyncAll();
    void Watch(int slot);
    void Unwatch(int slot);
    // Re-reads one collider; forwards a change to the dynamics.
    void SyncSlot(int slot, bool force);
    // The body a collider is part of now; notes when it was worked out.
    int ResolveBody(int slot);
    void ReattachSubtreeOf(Rigidbody& rb);
    void ReattachCollidersOf(int body);
    void Deliver(const phys::ContactEvent& e);
    void DeliverTo(int receiver, uint64_t receiverReg, int other, uint64_t otherReg, bool enter);
    bool IsLive(int slot, uint64_t reg) const;

    World& world_;
    std::unique_ptr<phys::ColliderTable> colliders_;
    std::unique_ptr<phys::DynamicsScene> dynamics_;
    std::unique_ptr<phys::TriggerContacts> contacts_;
    std::vector<phys::ContactEvent> events_;
    std::vector<Ref<Component>> receivers_;
    std::vector<phys::RayHitRef> rayHits_;
    // Objects that carry a simulated body, and the component of each body index.
    std::unordered_map<const SceneObject*, int> bodyOf_;
    std::vector<Rigidbody*> bodyOwners_;
    // The first collider slot of each watched transform (the others follow nextOnTransform), and the moved ones.
    std::unordered_map<const Transform*, int> firstSlotOf_;
    std::vector<Transform*> moved_;
    std::vector<int> movedSlots_;
    uint64_t nextRegistration_ = 0;
    uint64_t nextOrder_ = 0;
};

}  // namespace platform
