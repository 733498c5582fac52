/*
 * Checks the collider and body classes through the generic component interface, without the shared
 * fixture. A component's Fields method calls the FieldWriter it is given once per field; the
 * writer notes the name and overwrites the value if the test has stored one under it. One test
 * adds each class by its registered name and compares the field names, the other writes fields
 * inside a creation batch and casts rays before and after the batch closes.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

// Lists field names and lets a test write floats, bools and enums by name, as a content loader would.
class FieldWriter final : public FieldVisitor {
public:
    std::vector<std::string> names;
    std::map<std::string, float> floats;
    std::map<std::string, bool> bools;
    std::map<std::string, int> ints;
    std::map<std::string, Vec3> vectors;

    void Int(const char* n, int& v) override { Take(n, ints, v); }
    void Float(const char* n, float& v) override { Take(n, floats, v); }
    void Bool(const char* n, bool& v) override { Take(n, bools, v); }
    // For this kind and the others with an unnamed value parameter the name alone is noted; the
    // component's value stays as it is.
    void String(const char* n, std::string&) override { names.push_back(n); }
    void Vector2(const char* n, Vec2&) override { names.push_back(n); }
    void Vector3(const char* n, Vec3& v) override { Take(n, vectors, v); }
    void Vector4(const char* n, Vec4&) override { names.push_back(n); }
    void ColorValue(const char* n, Color&) override { names.push_back(n); }
    void Enum(const char* n, int& v, std::span<const EnumEntry>) override { Take(n, ints, v); }
    void Reference(const char* n, RefSlot&) override { names.push_back(n); }
    void AssetReference(const char* n, AssetSlot&, const char*) override { names.push_back(n); }
    void List(const char* n, ListAdapter&) override { names.push_back(n); }
    void Struct(const char* n, StructAdapter&) override { names.push_back(n); }

private:
    // v refers to the component's own field, so the assignment changes the component itself. A
    // name without an entry in the map leaves the field at its present value.
    template <class M, class T>
    void Take(const char* n, M& m, T& v) {
        names.push_back(n);
        auto it = m.find(n);
        if (it != m.end()) v = it->second;
    }
};

TEST(PhysicsRegistration, ClassesLoadByNameWithTheirFields) {
    World world;
    SceneObject& o = world.CreateObject("Loaded");
    struct Expect {
        const char* name;
        std::vector<std::string> fields;
    };
    // The names are compared as a sequence, so reordering the fields of a class fails here just as
    // renaming one does.
    const Expect expected[] = {
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}},
    };
    for (const auto& e : expected) {
        Component* c = ComponentRegistry::Add(o, e.name);
        // Stops the test on an unknown name, before the null pointer is used below.
        ASSERT_NE(c, nullptr) << e.name;
        EXPECT_STREQ(c->ClassName(), e.name);
        FieldWriter w;
        c->Fields(w);
        EXPECT_EQ(w.names, e.fields) << e.name;
    }
}

TEST(PhysicsRegistration, FieldsWrittenWhileLoadingAreReadWhenEnabled) {
    World world;
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    {
        World::CreationBatch batch(world);  // as a scene load: fields first, then Awake and OnEnable
        SceneObject& o = world.CreateObject("Box");
        auto& box = o.AddComponent<BoxCollider>();
        FieldWriter w;
        w.vectors["size"] = Vec3(1, 6, 1);
        w.bools["isTrigger"] = true;
        box.Fields(w);
        // The batch is still open, so the box is not enabled yet and the ray finds nothing.
        // Leaving the scope closes the batch and enables it.
        EXPECT_FALSE(physics.Raycast({0, 2.5f, -5}, {0, 0, 1}));
    }
    RaycastHit hit;
    // The ray passes at y = 2.5, which a box 6 high reaches (up to 3) and a unit box (up to 0.5)
    // does not, so a hit proves that the written size was used.
    ASSERT_TRUE(physics.Raycast({0, 2.5f, -5}, {0, 0, 1}, 100, PhysicsWorld::kAllLayers, &hit));
    EXPECT_TRUE(hit.collider->isTrigger());
}

}  // namespace
