/*
 * Simulates rigid bodies with Bullet and writes the results back to their transforms. UpdateSolid
 * turns a solid collider either into a child of its body's compound shape or into a static object
 * of its own; changes to a compound only mark the body dirty. Step then applies settings, rebuilds
 * dirty compounds, carries over transforms moved from outside, runs one Bullet step and stores the
 * new poses. Transform change stamps tell outside moves from its own writes. Bullet holds raw
 * pointers to shapes, so replaced ones wait in retired_ until Step has rebuilt the compounds.
 */
#include "platform/physics/DynamicsScene.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Rigidbody.h"

namespace platform::phys {

// One entry per collider slot. A body's child has a shape but no object; a static has both. After
// a static is detached by UpdateSolid the shape stays, to be reused if the collider returns at the
// same size.
struct DynamicsScene::Solid {
    bool present = false;
    int body = -1;  // the compound it is part of, or -1 for a static object of its own
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    WorldShape snap;          // what the Bullet side was built from
    btTransform childLocal;   // placement in the body's compound
};

// A free entry has a null rb. The settings are copies of what Bullet was last given, so
// RefreshBody can tell which ones changed.
struct DynamicsScene::Body {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<int> children;  // collider slots
    bool dirty = true;
    bool inWorld = false;
    uint32_t stamp = 0;  // transform stamp after our last read or write
    // Settings as applied to Bullet.
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    int constraints = 0;
    Vec3 angularAcceleration{0.0f};
};

namespace {

std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            const float minHalf = std::min(s.halfExtents.x, std::min(s.halfExtents.y, s.halfExtents.z));
            // Half extents of (1, 1, 0.1) give min(0.04, 0.02) = 0.02; from a smallest half of 0.2
            // up it is 0.04.
            box->setMargin(std::min(0.04f, 0.2f * minHalf));
            return box;
        }
        case ShapeKind::Sphere: return std::make_unique<btSphereShape>(s.radius);
        case ShapeKind::Capsule:
        default:
            // Bullet's capsule height leaves out the caps, so it gets only the straight part: a
            // half segment of 0.5 is passed as 1.
            switch (s.axis) {
                case 0: return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfSegment);
                case 2: return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfSegment);
                default: return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
            }
    }
}

// True within 0.00001 units and a tiny turn. The dot product's sign is dropped because q and -q
// are the same rotation.
bool Close(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    return std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// Gives 0 for a frozen axis and 1 for a free one, from three neighbouring bits starting at
// firstBit: firstBit 2 with constraints 6 gives (0, 0, 1).
btVector3 Factor(int constraints, int firstBit) {
    return {(constraints & firstBit) ? 0.0f : 1.0f, (constraints & (firstBit << 1)) ? 0.0f : 1.0f,
            (constraints & (firstBit << 2)) ? 0.0f : 1.0f};
}

// Bullet treats mass 0 as immovable, so zero, negative, NaN and infinite masses all become a tiny
// positive one.
float SafeMass(float m) { return std::isfinite(m) && m > 1e-7f ? m : 1e-7f; }

btTransform FrameOf(const Transform& t) { return ToBt(t.position(), t.rotation()); }

// Bullet puts every new proxy in its tree of moving things and moves the ones that stay still into the fixed tree,
// one insertion at a time, a step or two later: a scene load of thousands of static colliders then costs one deep,
// badly balanced insertion each, and the fixed tree is re-optimised by a share of all its leaves on every step for a
// hundred steps. Static colliders are known to be still: they go straight into the fixed tree, which we rebalance
// ourselves as it grows; one moved later goes through Bullet's usual way (and back).
class StaticsFirstBroadphase final : public btDbvtBroadphase {
public:
    StaticsFirstBroadphase() {
        m_deferedcollide = true;  // pairs are found in the step, not one by one as proxies are added
        m_fupdates = 0;           // one re-insertion per step in the fixed tree, not 1 % of it
    }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override {
        if (!(group & btBroadphaseProxy::StaticFilter))
            return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
        auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
        // STAGECOUNT marks the proxy as lying in the fixed tree. The stage, the tree and the list
        // must agree, since Bullet uses the stage to find the proxy again when it moves or is
        // destroyed.
        proxy->stage = STAGECOUNT;
        proxy->m_uniqueId = ++m_gid;
        proxy->leaf = m_sets[FIXED_SET].insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
        // First in the fixed stage's list, as Bullet links its own.
        btDbvtProxy*& list = m_stageRoots[STAGECOUNT];
        proxy->links[0] = nullptr;
        proxy->links[1] = list;
        if (list) list->links[0] = proxy;
        list = proxy;
        m_needcleanup = true;
        return proxy;
    }
};

}  // namespace

DynamicsScene::DynamicsScene() {
    // Small pools: a scene has few bodies; the pools grow on demand.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    // The world keeps raw pointers to the other four, so they are made first and must outlive it.
    config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<StaticsFirstBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    // Only the bodies are the dynamics world's objects, so only they are visited by its per-object passes.
    world_->setForceUpdateAllAabbs(false);
}

DynamicsScene::~DynamicsScene() {
    // Everything leaves the world before it is freed, while the broadphase and dispatcher that
    // hold pointers to it still exist.
    for (auto& b : bodies_)
        if (b.body && b.inWorld) world_->removeRigidBody(b.body.get());
    for (auto& s : solids_)
        if (s.object) RemoveStatic(s);
    bodies_.clear();
    solids_.clear();
    retired_.clear();
    world_.reset();
}

// A static collider is a proxy in the broadphase, not an object of the dynamics world: Bullet's passes over its
// objects (bounds, islands, kinematic states) then visit the bodies alone, whatever the size of the scenery. Bodies
// still meet it through the broadphase's pairs; the bounds are made as the world would make them.
void DynamicsScene::AddStatic(Solid& s) {
    btCollisionObject& o = *s.object;
    btVector3 min, max;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), min, max);
    // The static group with a mask of all but static keeps scenery from pairing with scenery.
    o.setBroadphaseHandle(broadphase_->createProxy(min, max, o.getCollisionShape()->getShapeType(), &o,
                                                   btBroadphaseProxy::StaticFilter,
                                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter,
                                                   dispatcher_.get()));
    // Bullet skips a pair when both sides are inactive; bodies are kept awake, so they still
    // collide with a sleeping static.
    o.setActivationState(ISLAND_SLEEPING);
    ++staticCount_;
}

void DynamicsScene::RemoveStatic(Solid& s) {
    btCollisionObject& o = *s.object;
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        // Cached pairs hold contact data that points to this object, so they go before the proxy
        // and the object do.
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
        broadphase_->destroyProxy(proxy, dispatcher_.get());
        o.setBroadphaseHandle(nullptr);
        --staticCount_;
    }
}

void DynamicsScene::Retire(std::unique_ptr<btCollisionShape> shape) {
    if (shape) retired_.push_back(std::move(shape));
}

void DynamicsScene::Detach(int slot, Solid& s) {
    if (s.body >= 0) {
        Body& b = bodies_[s.body];
        b.children.erase(std::remove(b.children.begin(), b.children.end(), slot), b.children.end());
        b.dirty = true;
        // The compound still points to this shape until Step rebuilds it, so the shape is retired
        // rather than freed.
        Retire(std::move(s.shape));
    } else if (s.object) {
        RemoveStatic(s);
        s.object.reset();
    }
    s.present = false;
    s.body = -1;
}

void DynamicsScene::UpdateSolid(int slot, const ColliderEntry& e) {
    if (static_cast<size_t>(slot) >= solids_.size()) solids_.resize(static_cast<size_t>(slot) + 1);
    Solid& s = solids_[slot];
    if (e.trigger || !e.valid || !e.collider) {
        if (s.present) Detach(slot, s);
        return;
    }
    if (s.present && s.body != e.body) Detach(slot, s);
    const bool resized = !s.shape || !s.snap.SameSize(e.shape);
    if (!s.present) {
        if (resized) {
            Retire(std::move(s.shape));
            s.shape = MakeShape(e.shape);
        }
        s.present = true;
        s.body = e.body;
        s.snap = e.shape;
        if (s.body >= 0) {
            // The child joins the compound at the next Step, so several colliders added together
            // cost one rebuild.
            bodies_[s.body].children.push_back(slot);
            bodies_[s.body].dirty = true;
        } else {
            s.object = std::make_unique<btCollisionObject>();
            s.object->setCollisionShape(s.shape.get());
            s.object->setWorldTransform(ToBt(e.shape.center, e.shape.rotation));
            s.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            AddStatic(s);
            // As for the query trees: rebuild the broadphase's trees whenever a load has grown them by half.
            if (++staticsSinceRebuild_ > 64 && staticsSinceRebuild_ > static_cast<int>(staticCount_ / 2)) {
                broadphase_->m_sets[0].optimizeTopDown(8);
                broadphase_->m_sets[1].optimizeTopDown(8);
                staticsSinceRebuild_ = 0;
            }
        }
        return;
    }
    if (s.body >= 0) {
        Body& b = bodies_[s.body];
        if (resized) {
            Retire(std::move(s.shape));
            s.shape = MakeShape(e.shape);
            b.dirty = true;
        } else if (!b.dirty) {
            // A child that moves along with its body keeps its local placement: body at 5 and
            // collider at 6 gives 1, and so does 8 and 9. Only a real shift inside the body calls
            // for a rebuild.
            const btTransform local = FrameOf(*b.transform).inverse() * ToBt(e.shape.center, e.shape.rotation);
            if (!Close(local, s.childLocal)) b.dirty = true;
        }
    } else {
        if (resized) {
            // The new proxy takes its bounds from the new shape, and pairs cached for the old one
            // are dropped. The old shape must stay alive until the object points to its
            // replacement.
            RemoveStatic(s);
            Retire(std::move(s.shape));
            s.shape = MakeShape(e.shape);
            s.object->setCollisionShape(s.shape.get());
            s.object->setWorldTransform(ToBt(e.shape.center, e.shape.rotation));
            AddStatic(s);
        } else if (!s.snap.SamePlacement(e.shape)) {
            s.object->setWorldTransform(ToBt(e.shape.center, e.shape.rotation));
            world_->updateSingleAabb(s.object.get());
        }
    }
    s.snap = e.shape;
}

void DynamicsScene::RemoveSolid(int slot) {
    if (static_cast<size_t>(slot) >= solids_.size()) return;
    Solid& s = solids_[slot];
    if (s.present) Detach(slot, s);
    Retire(std::move(s.shape));
}

int DynamicsScene::AddBody(Rigidbody& rb) {
    int index;
    if (!freeBodies_.empty()) {
        index = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        index = static_cast<int>(bodies_.size());
        bodies_.emplace_back();
    }
    Body& b = bodies_[index];
    b = Body{};
    b.rb = &rb;
    b.transform = &rb.transform();
    b.compound = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    const btTransform frame = FrameOf(*b.transform);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    // Bodies never sleep, so one resting on a floor falls when the floor is removed, with no call
    // to wake it.
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    b.stamp = b.transform->changeStamp();
    // Force every setting to be applied once.
    b.kinematic = !rb.isKinematic();
    b.gravity = !rb.useGravity();
    b.constraints = ~rb.constraints();
    b.mass = -1;
    ++bodyCount_;
    // Runs before the body joins the world, because Bullet chooses its collision group from the
    // kinematic and mass settings as it is added.
    RefreshBody(index);
    if (!b.inWorld) AddToWorld(b);
    return index;
}

void DynamicsScene::RemoveBody(int index) {
    Body& b = bodies_[index];
    if (!b.rb) return;
    RemoveFromWorld(b);
    for (int slot : b.children) {
        Solid& s = solids_[slot];
        s.present = false;
        s.body = -1;
        Retire(std::move(s.shape));
    }
    b = Body{};
    freeBodies_.push_back(index);
    --bodyCount_;
}

void DynamicsScene::AddToWorld(Body& b) {
    if (b.inWorld) return;
    world_->addRigidBody(b.body.get());
    b.inWorld = true;
}

void DynamicsScene::RemoveFromWorld(Body& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void DynamicsScene::RefreshBody(int index) {
    Body& b = bodies_[index];
    const Rigidbody& rb = *b.rb;
    // Comparing the cleaned mass matters: a raw NaN differs from itself and would make the body
    // leave and rejoin the world on each step.
    const float mass = SafeMass(rb.mass());
    const bool kinematic = rb.isKinematic();
    btRigidBody& body = *b.body;
    const bool switching = kinematic != b.kinematic;
    // The body leaves the world for this and rejoins afterwards, so that it is sorted into its
    // group anew. A mass change on a kinematic body waits until it turns dynamic.
    if (switching || (!kinematic && mass != b.mass)) {
        const bool wasIn = b.inWorld;
        RemoveFromWorld(b);
        b.kinematic = kinematic;
        b.mass = mass;
        if (kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            // Without children the inertia stays zero, which Bullet takes as no turning under
            // torque.
            if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
        }
        body.updateInertiaTensor();
        if (switching) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.forceActivationState(DISABLE_DEACTIVATION);
        if (wasIn) AddToWorld(b);
    }
    if (rb.useGravity() != b.gravity) {
        b.gravity = rb.useGravity();
        if (b.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity_));
        } else {
            // The flag stops the world from overwriting the zero below when the body is added
            // again or the world's gravity changes.
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (rb.constraints() != b.constraints) {
        b.constraints = rb.constraints();
        body.setLinearFactor(Factor(b.constraints, RigidbodyConstraints::FreezePositionX));
        body.setAngularFactor(Factor(b.constraints, RigidbodyConstraints::FreezeRotationX));
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
}

void DynamicsScene::Rebuild(Body& b) {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    const btTransform frame = FrameOf(*b.transform);
    const btTransform inverse = frame.inverse();
    for (int slot : b.children) {
        Solid& s = solids_[slot];
        // snap is a world pose, so the body's inverse frame turns it into a local one. The
        // compound's origin is the centre of mass for Bullet, so the body turns about its object's
        // position, wherever its colliders lie.
        s.childLocal = inverse * ToBt(s.snap.center, s.snap.rotation);
        compound->addChildShape(s.childLocal, s.shape.get());
    }
    const bool wasIn = b.inWorld;
    RemoveFromWorld(b);
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    if (!b.kinematic) {
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
        b.body->setMassProps(b.mass, inertia);
        b.body->updateInertiaTensor();
    }
    b.dirty = false;
    b.stamp = b.transform->changeStamp();
    if (wasIn) AddToWorld(b);
}

bool DynamicsScene::Step(float dt) {
    // Without bodies no compound exists, so retired shapes have no user left.
    if (bodyCount_ == 0) {
        retired_.clear();
        return false;
    }
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Body& b = bodies_[i];
        if (!b.rb) continue;
        // Settings come first because Rebuild works out the inertia from b.mass and b.kinematic.
        RefreshBody(static_cast<int>(i));
        if (b.dirty) Rebuild(b);
        btRigidBody& body = *b.body;
        const uint32_t stamp = b.transform->changeStamp();
        if (stamp != b.stamp) {
            // Moved by hand (or by a tween): kinematic bodies follow, dynamic ones are teleported.
            const btTransform frame = FrameOf(*b.transform);
            body.setWorldTransform(frame);
            // Bullet derives a kinematic body's velocity from the gap between the two transforms,
            // so it pushes what it meets; a teleported body gets both, so that the jump does not
            // count as motion.
            if (!b.kinematic) body.setInterpolationWorldTransform(frame);
            b.stamp = stamp;
        }
        if (!b.kinematic) {
            const Rigidbody& rb = *b.rb;
            // Dividing cannot reverse the velocity, however large the drag: speed 10, drag 2 and
            // dt 0.02 give 10 / 1.04, about 9.6.
            if (rb.drag() > 0) body.setLinearVelocity(body.getLinearVelocity() / (1.0f + rb.drag() * dt));
            btVector3 w = body.getAngularVelocity();
            if (b.angularAcceleration != Vec3(0.0f)) {
                w += ToBt(b.angularAcceleration) * dt * body.getAngularFactor();
                b.angularAcceleration = Vec3(0.0f);
            }
            if (rb.angularDrag() > 0) w /= (1.0f + rb.angularDrag() * dt);
            body.setAngularVelocity(w);
        }
    }
    retired_.clear();
    // Zero substeps makes Bullet advance by exactly dt in one go, leaving no remainder for the
    // next call.
    world_->stepSimulation(dt, 0, dt);

    bool wrote = false;
    for (auto& b : bodies_) {
        if (!b.rb || b.kinematic) continue;
        const btTransform& t = b.body->getWorldTransform();
        const Vec3 simulated = FromBt(t.getOrigin());
        const Vec3 current = b.transform->position();
        // Frozen axes keep the transform's own value, free of rounding from the simulation.
        Vec3 pos = current;
        for (int axis = 0; axis < 3; ++axis)
            if (!(b.constraints & (RigidbodyConstraints::FreezePositionX << axis))) pos[axis] = simulated[axis];
        // Written only when different, so a motionless body neither touches its transform nor
        // makes Step return true.
        if (pos != current) {
            b.transform->SetPosition(pos);
            wrote = true;
        }
        // Rotation is written as a whole, so it is skipped only when all three axes are frozen.
        if ((b.constraints & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::FreezeRotation) {
            const Quat rot = FromBt(t.getRotation());
            if (rot != b.transform->rotation()) {
                b.transform->SetRotation(rot);
                wrote = true;
            }
        }
        // Without this the next Step would take our own write for an outside move and teleport the
        // body.
        b.stamp = b.transform->changeStamp();
    }
    return wrote;
}

Vec3 DynamicsScene::Velocity(int i) const { return FromBt(bodies_[i].body->getLinearVelocity()); }

void DynamicsScene::SetVelocity(int i, const Vec3& v) {
    Body& b = bodies_[i];
    if (b.kinematic) return;
    // The factor zeroes frozen axes, which setLinearVelocity itself does not do.
    b.body->setLinearVelocity(ToBt(v) * b.body->getLinearFactor());
}

Vec3 DynamicsScene::AngularVelocity(int i) const { return FromBt(bodies_[i].body->getAngularVelocity()); }

void DynamicsScene::SetAngularVelocity(int i, const Vec3& w) {
    Body& b = bodies_[i];
    if (b.kinematic) return;
    b.body->setAngularVelocity(ToBt(w) * b.body->getAngularFactor());
}

void DynamicsScene::AddForce(int i, const Vec3& f, ForceMode mode) {
    Body& b = bodies_[i];
    if (b.kinematic) return;
    btRigidBody& body = *b.body;
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(ToBt(f)); break;
        // Bullet divides a force by the mass, so acceleration 3 on mass 2 is passed as force 6.
        case ForceMode::Acceleration: body.applyCentralForce(ToBt(f) * b.mass); break;
        case ForceMode::Impulse: body.applyCentralImpulse(ToBt(f)); break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(f) * body.getLinearFactor());
            break;
    }
}

void DynamicsScene::AddTorque(int i, const Vec3& t, ForceMode mode) {
    Body& b = bodies_[i];
    if (b.kinematic) return;
    btRigidBody& body = *b.body;
    switch (mode) {
        case ForceMode::Force: body.applyTorque(ToBt(t)); break;
        // Kept for the next Step, which adds it to the velocity directly, so the inertia plays no
        // part.
        case ForceMode::Acceleration: b.angularAcceleration += t; break;
        case ForceMode::Impulse: body.applyTorqueImpulse(ToBt(t)); break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + ToBt(t) * body.getAngularFactor());
            break;
    }
}

void DynamicsScene::SetGravity(const Vec3& g) {
    // Kept for RefreshBody, which gives it to a body whose gravity is switched on again; bodies
    // with gravity off keep zero.
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (auto& b : bodies_)
        if (b.rb && b.gravity) b.body->setGravity(ToBt(g));
}

}  // namespace platform::phys
