/*
 * Supplies the components and assets that the content tests build from JSON. Each Fields method
 * hands its members to a visitor under the names used in the files, which is how loaded values and
 * overrides reach them. LifeLog then reports what it was given through the shared CallLog, and
 * Listener shows through a static event whether it is still subscribed.
 */
#pragma once
// Component and asset classes of the content tests, registered by name in TestClasses.cpp.
#include <array>
#include <string>
#include <vector>

#include "platform/content/Template.h"
#include "platform/core/Event.h"
#include "platform/core/SceneObject.h"

namespace content_test {

using namespace platform;

enum class BuffKind { Speed = 0, Power = 1, Range = 2 };

struct Point {
    int x = 0;
    float y = 0;
    // Not virtual: Point is a plain value nested in a component, visited through its own Fields.
    void Fields(FieldVisitor& f) {
        f("x", x);
        f("y", y);
    }
};

class TestFloat : public Asset {
public:
    static constexpr const char* kAssetClass = "TestFloat";
    const char* AssetClass() const override { return kAssetClass; }
    int Id = 0;
    float Value = 0;
    void Fields(FieldVisitor& f) override {
        f("Id", Id);
        f("Value", Value);
    }
};

class TestUpgrade : public Asset {
public:
    static constexpr const char* kAssetClass = "TestUpgrade";
    const char* AssetClass() const override { return kAssetClass; }
    std::string UpgradeName;
    std::vector<float> prices;
    // Written in content as an asset's name; stays null when the field is left out.
    TestFloat* amount = nullptr;
    TestUpgrade* next = nullptr;
    void Fields(FieldVisitor& f) override {
        f("UpgradeName", UpgradeName);
        f("prices", prices);
        f("amount", amount);
        f("next", next);
    }
};

// Made by a test loader from ".sprite" files.
class TestSprite : public Asset {
public:
    static constexpr const char* kAssetClass = "TestSprite";
    const char* AssetClass() const override { return kAssetClass; }
    std::string pixels;
};

class Mover : public Component {
    PR_COMPONENT(Mover)
public:
    float speed = 1;
    // Written in content as an object's id or a path of ids, and empty if left out.
    Ref<SceneObject> target;
    void Fields(FieldVisitor& f) override {
        f("speed", speed);
        f("target", target);
    }
};

// Every kind of field.
class Probe : public Component {
    PR_COMPONENT(Probe)
public:
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Vec2 v2{0};
    Vec3 v3{0};
    Vec4 v4{0};
    Color color = Color::White();
    BuffKind kind = BuffKind::Speed;
    Ref<SceneObject> object;
    Ref<Transform> transformRef;
    Ref<Mover> mover;
    TestFloat* variable = nullptr;
    const Template* prefab = nullptr;
    std::vector<int> ints;
    std::array<float, 3> triple{};
    Point point;
    std::vector<Point> points;
    std::vector<Ref<SceneObject>> objects;
    std::vector<TestFloat*> variables;
    // The visitor is called v here because f is one of the fields.
    void Fields(FieldVisitor& v) override {
        v("i", i);
        v("f", f);
        v("b", b);
        v("s", s);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("color", color);
        v("kind", kind);
        v("object", object);
        v("transformRef", transformRef);
        v("mover", mover);
        v("variable", variable);
        v("prefab", prefab);
        v("ints", ints);
        v("triple", triple);
        v("point", point);
        v("points", points);
        v("objects", objects);
        v("variables", variables);
    }
};

// Writes its lifecycle calls to CallLog(), with what its fields held at Awake.
class LifeLog : public Component {
    PR_COMPONENT(LifeLog)
public:
    std::string label;
    // Typed as a component but written as an object's id; it gives the first LifeLog on that
    // object.
    Ref<LifeLog> peer;
    void Fields(FieldVisitor& f) override {
        f("label", label);
        f("peer", peer);
    }
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};
std::vector<std::string>& CallLog();

// Counts pings while enabled.
class Listener : public Component {
    PR_COMPONENT(Listener)
public:
    // Shared by all Listeners and alive for the whole run, so each subscription has to be undone.
    static inline Event<> OnPing;
    int pings = 0;
    // Paired with OnDisable, which runs before destruction, so a destroyed Listener is no longer
    // called.
    void OnEnable() override { OnPing.Subscribe(this, &Listener::Ping); }
    void OnDisable() override { OnPing.Unsubscribe(this, &Listener::Ping); }
    void Ping() { ++pings; }
};

}  // namespace content_test

// Stands outside the namespace and so spells out the full type. The numbers must match the values
// of BuffKind.
PR_ENUM_NAMES(content_test::BuffKind, {"Speed", 0}, {"Power", 1}, {"Range", 2});
