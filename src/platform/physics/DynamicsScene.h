#pragma once
// The simulated side of a physics world: a Bullet dynamics world with the rigid bodies (each a compound of its
// solid colliders), and the solid colliders without a body as static proxies in its broadphase (internal).
// Triggers never enter it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/ColliderEntry.h"

class btDbvtBroadphase;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace platform {
class Rigidbody;
class Transform;
enum class ForceMode;
}  // namespace platform

namespace platform::phys {

class DynamicsScene {
public:
    DynamicsScene();
    ~DynamicsScene();
    DynamicsScene(const DynamicsScene&) = delete;
    DynamicsScene& operator=(const DynamicsScene&) = delete;

    // A collider's world shape, body or trigger flag changed (or it is new).
    void UpdateSolid(int slot, const ColliderEntry& e);
    void RemoveSolid(int slot);

    int AddBody(Rigidbody& rb);
    // The body's colliders are left detached: attach them again (or make them static) with UpdateSolid.
    void RemoveBody(int body);
    // Applies the component's settings (mass, kinematic, gravity, constraints) where they changed.
    void RefreshBody(int body);
    size_t bodyCount() const { return bodyCount_; }

    // One physics step: kinematic bodies follow their transforms, moved dynamic ones are teleported, the
    // simulation advances by dt and dynamic poses are written back. True when a transform was written.
    bool Step(float dt);

    Vec3 Velocity(int body) const;
    void SetVelocity(int body, const Vec3& v);
    Vec3 AngularVelocity(int body) const;
    void SetAngularVelocity(int body, const Vec3& w);
    void AddForce(int body, const Vec3& f, ForceMode mode);
    void AddTorque(int body, const Vec3& t, ForceMode mode);

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);

private:
    struct Solid;
    struct Body;
    void Rebuild(Body& b);
    void Detach(int slot, Solid& s);
    void AddToWorld(Body& b);
    void RemoveFromWorld(Body& b);
    void Retire(std::unique_ptr<btCollisionShape> shape);
    void AddStatic(Solid& s);
    void RemoveStatic(Solid& s);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Solid> solids_;  // by collider slot
    std::vector<Body> bodies_;
    std::vector<int> freeBodies_;
    size_t bodyCount_ = 0;
    // Shapes a compound may still point at until its next rebuild.
    std::vector<std::unique_ptr<btCollisionShape>> retired_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    int staticsSinceRebuild_ = 0;
    size_t staticCount_ = 0;
};

}  // namespace platform::phys
