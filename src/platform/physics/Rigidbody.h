#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class PhysicsWorld;

// How AddForce and AddTorque use their vector.
enum class ForceMode {
    Force = 0,           // over the next physics step, divided by mass
    Impulse = 1,         // at once, divided by mass
    VelocityChange = 2,  // at once, mass ignored
    Acceleration = 5,    // over the next physics step, mass ignored
};

// Bits of Rigidbody::constraints. 116 = FreezePositionY | FreezeRotation.
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    };
};

// Makes its object's colliders (on this object and on children without a rigid body of their own) one simulated
// body. A dynamic body moves under gravity, forces and contacts, and its pose is written back to the transform after
// each physics step; moving the transform by hand teleports it. A kinematic body is not simulated: it follows its
// transform, and dynamic bodies bounce off it. Solid colliders collide; triggers never do.
class Rigidbody final : public Component {
    PR_COMPONENT(Rigidbody)
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular drag: each physics step scales the velocity by 1 / (1 + drag * dt).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    // Switching either way stops the body.
    void SetIsKinematic(bool kinematic);
    int constraints() const { return constraints_; }
    void SetConstraints(int bits);

    // World units per second; a frozen position axis reads and stays 0. Setting it is ignored by kinematic bodies
    // (their velocity comes from their motion).
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    // Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    // Ignored by kinematic bodies and while the body is not simulated (disabled or inactive).
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // True while the physics world simulates this body.
    bool simulated() const { return body_ >= 0; }

    void Fields(FieldVisitor& f) override;
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    void SettingsChanged();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidbodyConstraints::None;
    // Kept while the body is not simulated and handed over when it starts.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};

    PhysicsWorld* physics_ = nullptr;
    int body_ = -1;
};

}  // namespace platform
