/*
 * Checks three pieces that run without a world: seeded random numbers, input state kept per frame,
 * and the field visitor. Probe hands its members by reference to whatever visitor it is given, and
 * KindRecorder notes a name and kind for each while changing some of them, so one pass proves both
 * reading and writing. The input checks depend on call order: BeginFrame opens a frame and events
 * are fed after it.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Fields.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

using namespace platform;

TEST(RandomTest, SameSeedSameSequenceAndRanges) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int v = a.Range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);  // max is exclusive
        seen.insert(v);
        float f = a.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        // Unlike the int overload, the float one is allowed to return its max.
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 3u);
    // An empty range gives back its bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    // Only a has drawn numbers since the first loop, so both are reseeded before they are
    // compared.
    a.InitState(7);
    b.InitState(7);
    EXPECT_EQ(a.value(), b.value());
}

TEST(InputTest, DownAndUpInOneFrameBothShow) {
    Input in;
    in.BeginFrame();
    in.FeedPointerDown({10, 20});
    in.FeedPointerUp({11, 21});
    EXPECT_TRUE(in.GetPointerDown());
    EXPECT_TRUE(in.GetPointerUp());
    // The press has ended, so nothing is held, yet both edges stay readable and a tap shorter than
    // a frame is not lost.
    EXPECT_FALSE(in.GetPointer());
    EXPECT_EQ(in.pointerPosition(), Vec2(11, 21));
    EXPECT_EQ(in.pointerDownPosition(), Vec2(10, 20));  // where it went down, though it moved on in that frame
    in.BeginFrame();
    EXPECT_FALSE(in.GetPointerDown());
    EXPECT_FALSE(in.GetPointerUp());
    in.FeedPointerDown({0, 0});
    // No up event came, so the hold carries over into the new frame while the down edge lasts for
    // one frame only.
    in.BeginFrame();
    EXPECT_TRUE(in.GetPointer());
    EXPECT_FALSE(in.GetPointerDown());
    in.FeedKeyDown("Escape");
    EXPECT_TRUE(in.GetKeyDown("Escape"));
    in.BeginFrame();
    EXPECT_TRUE(in.GetKey("Escape"));
    in.FeedKeyUp("Escape");
    EXPECT_TRUE(in.GetKeyUp("Escape"));
    // Release ends the hold at once, without waiting for the next BeginFrame.
    EXPECT_FALSE(in.GetKey("Escape"));
}

namespace {
enum class Mode { OnGameObject = 0, OnUI = 1 };
}
// Entries stand in value order from 0, because KindRecorder::Enum uses the value as an index into
// them.
PR_ENUM_NAMES(Mode, {"onGameObject", 0}, {"onUI", 1});

namespace {
struct Entry {
    int count = 0;
    void Fields(FieldVisitor& f) { f("count", count); }
};
struct Probe : Component {
    PR_COMPONENT(Probe)
    int i = 1;
    float x = 2;
    bool b = true;
    std::string s = "t";
    Vec3 v{1, 2, 3};
    Color c;
    Mode mode = Mode::OnUI;
    Ref<SceneObject> target;
    Ref<Transform> where;
    std::vector<float> list{1, 2};
    std::array<int, 2> arr{3, 4};
    std::vector<Entry> entries{Entry{}};
    // The order of these calls is the order in which a visitor sees the fields.
    void Fields(FieldVisitor& f) override {
        f("i", i);
        f("x", x);
        f("b", b);
        f("s", s);
        f("v", v);
        f("c", c);
        f("mode", mode);
        f("target", target);
        f("where", where);
        f("list", list);
        f("arr", arr);
        f("entries", entries);
    }
};

// Writes "name:kind" for every field, recursing into lists and structs.
struct KindRecorder : FieldVisitor {
    std::vector<std::string> out;
    void Add(const char* n, const char* k) { out.push_back(std::string(n) + ":" + k); }
    void Int(const char* n, int&) override { Add(n, "int"); }
    // The added 1 makes the write visible: x goes from 2 to 3.
    void Float(const char* n, float& v) override { Add(n, "float"); v += 1; }
    void Bool(const char* n, bool&) override { Add(n, "bool"); }
    void String(const char* n, std::string&) override { Add(n, "string"); }
    void Vector2(const char* n, Vec2&) override { Add(n, "vec2"); }
    void Vector3(const char* n, Vec3&) override { Add(n, "vec3"); }
    void Vector4(const char* n, Vec4&) override { Add(n, "vec4"); }
    void ColorValue(const char* n, Color&) override { Add(n, "color"); }
    // The name is taken before the value is reset: 1 records "onUI", then 0 turns the member into
    // OnGameObject.
    void Enum(const char* n, int& v, std::span<const EnumEntry> e) override {
        Add(n, e[static_cast<size_t>(v)].name);
        v = 0;
    }
    void Reference(const char* n, RefSlot& s) override { Add(n, s.TargetKind()); }
    void AssetReference(const char* n, AssetSlot&, const char* k) override { Add(n, k); }
    // The list's own entry comes before its elements, which have no name of their own and so show
    // as ":float" or ":int". A vector can be resized, a std::array cannot.
    void List(const char* n, ListAdapter& l) override {
        Add(n, l.Resizable() ? "list" : "array");
        for (size_t i = 0; i < l.Size(); ++i) l.VisitElement(*this, i);
    }
    void Struct(const char* n, StructAdapter& s) override {
        Add(n, "struct");
        s.VisitFields(*this);
    }
};
}  // namespace

TEST(FieldsTest, OneDeclarationReachesEveryKind) {
    Probe p;
    KindRecorder r;
    p.Fields(r);
    EXPECT_EQ(r.out, (std::vector<std::string>{"i:int", "x:float", "b:bool", "s:string", "v:vec3", "c:color",
                                               "mode:onUI", "target:SceneObject", "where:Transform", "list:list",
                                               ":float", ":float", "arr:array", ":int", ":int", "entries:list",
                                               ":struct", "count:int"}));
    // Visitors write through the references.
    EXPECT_EQ(p.x, 3.0f);
    // The visitor gets the stored element, not a copy: 2 became 3.
    EXPECT_EQ(p.list[1], 3.0f);
    EXPECT_EQ(p.mode, Mode::OnGameObject);
}
