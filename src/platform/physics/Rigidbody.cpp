/*
 * Keeps a body's settings and routes its motion between two homes. While physics_ is set,
 * velocities and forces go to the dynamics scene under body_; otherwise velocities rest in the
 * component's own fields and forces are dropped. Enabling registers the body with its world's
 * PhysicsWorld, and disabling or destroying it unregisters it.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/DynamicsScene.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

PR_REGISTER_COMPONENT(Rigidbody);

Rigidbody::~Rigidbody() {
    // Does not rely on OnDisable having run: a body whose physics_ is still set unregisters here.
    if (physics_) physics_->Unregister(*this);
}

void Rigidbody::Fields(FieldVisitor& f) {
    f("mass", mass_);
    f("drag", drag_);
    f("angularDrag", angularDrag_);
    f("useGravity", useGravity_);
    f("isKinematic", isKinematic_);
    f("constraints", constraints_);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(world()).Register(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

void Rigidbody::SettingsChanged() {
    if (physics_) physics_->BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    mass_ = mass;
    SettingsChanged();
}

// Drag changes only the field; no BodySettingsChanged call follows, unlike for mass.
void Rigidbody::SetDrag(float drag) { drag_ = drag; }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = drag; }

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Without this return, setting the same value again would wipe the stored velocities.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    velocity_ = Vec3(0.0f);
    angularVelocity_ = Vec3(0.0f);
    SettingsChanged();
}

void Rigidbody::SetConstraints(int bits) {
    constraints_ = bits;
    SettingsChanged();
}

namespace {
// Zeroes each axis whose freeze bit is set. firstBit is the X bit and shifting it gives Y and Z:
// constraints 116 with firstBit 2 test bits 2, 4 and 8, and only 4 matches, so Y becomes 0.
Vec3 Unfrozen(const Vec3& v, int constraints, int firstBit) {
    Vec3 out = v;
    for (int axis = 0; axis < 3; ++axis)
        if (constraints & (firstBit << axis)) out[axis] = 0;
    return out;
}
}  // namespace

Vec3 Rigidbody::velocity() const { return physics_ ? physics_->dynamics().Velocity(body_) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
    // The stored velocity has no dynamics scene behind it, so the kinematic and freeze rules are
    // applied here by hand.
    if (physics_) physics_->dynamics().SetVelocity(body_, v);
    else if (!isKinematic_) velocity_ = Unfrozen(v, constraints_, RigidbodyConstraints::FreezePositionX);
}

Vec3 Rigidbody::angularVelocity() const {
    return physics_ ? physics_->dynamics().AngularVelocity(body_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (physics_) physics_->dynamics().SetAngularVelocity(body_, w);
    else if (!isKinematic_) angularVelocity_ = Unfrozen(w, constraints_, RigidbodyConstraints::FreezeRotationX);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (physics_) physics_->dynamics().AddForce(body_, force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (physics_) physics_->dynamics().AddTorque(body_, torque, mode);
}

}  // namespace platform
