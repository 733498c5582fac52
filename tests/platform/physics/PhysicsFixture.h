/*
 * Gives the physics tests a common base. The helpers create an object, place it, attach a
 * ContactLog wired to the fixture's log, and then add and shape the collider. Steps runs frames of
 * kStep seconds, during which the handlers write into the log. TakeLog hands over what has
 * gathered and leaves the log empty, so the next check sees just the newer calls. Because one log
 * serves all these objects, its order is the order of delivery.
 */
#pragma once
// A world stepped one physics step per frame, with helpers to place colliders and a shared log of trigger calls.
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/WorldFixture.h"

namespace physics_test {

using namespace platform;

// Writes "self+other" on a contact's beginning and "self-other" on its end.
class ContactLog : public Component {
    PR_COMPONENT(ContactLog)
public:
    // Must be set before the first contact, since both handlers write through it unchecked; Object
    // does so as it adds the component.
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { log->push_back(sceneObject().name() + "+" + other.sceneObject().name()); }
    void OnTriggerExit(Collider& other) override { log->push_back(sceneObject().name() + "-" + other.sceneObject().name()); }
};

class PhysicsTest : public testing_support::WorldTest {
protected:
    static constexpr float kStep = 0.02f;
    std::vector<std::string> log;

    PhysicsWorld& physics() { return PhysicsWorld::Of(world); }

    // The position is a world position even under a parent: a child placed at y = 6.2 stands there
    // although its parent is at 5.
    SceneObject& Object(const std::string& name, const Vec3& pos, Transform* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.transform().SetPosition(pos);
        o.AddComponent<ContactLog>().log = &log;
        return o;
    }
    BoxCollider& Box(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(1.0f), bool trigger = false,
                     Transform* parent = nullptr) {
        auto& c = Object(name, pos, parent).AddComponent<BoxCollider>();
        c.SetSize(size);
        c.SetIsTrigger(trigger);
        return c;
    }
    SphereCollider& Sphere(const std::string& name, const Vec3& pos, float radius = 0.5f, bool trigger = false) {
        auto& c = Object(name, pos).AddComponent<SphereCollider>();
        c.SetRadius(radius);
        c.SetIsTrigger(trigger);
        return c;
    }
    // One frame holding exactly one physics step.
    void Steps(int n = 1) { Frames(n, kStep); }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

}  // namespace physics_test
