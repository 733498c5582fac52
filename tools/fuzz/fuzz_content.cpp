// libFuzzer target for what the game reads from outside: the scene and template loader, input scripts and the
// preference store's file. Input starting "#script" is parsed as an input script; input starting with SQLite's header
// is opened as a preference store file and read through; otherwise input that mentions "objects" is loaded as a
// scene, anything else as a template named "Fuzz". A fixed set of classes, assets and templates (some of which nest
// "Fuzz", so that cycles are reachable) stands in for the game's. What loads is dumped and stepped one frame.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/app/InputScript.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/JsonDump.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

using namespace platform;

namespace fuzz {
enum class Mode { Off = 0, On = 1 };
}
PR_ENUM_NAMES(fuzz::Mode, {"Off", 0}, {"On", 1});

namespace {

using fuzz::Mode;

// A plain struct with fields of its own, used in Probe both directly and as a list element, so the
// loader meets nested objects and lists inside lists.
struct Pair {
    int a = 0;
    float b = 0;
    std::vector<int> c;
    void Fields(FieldVisitor& f) {
        f("a", a);
        f("b", b);
        f("c", c);
    }
};

class FuzzFloat : public Asset {
public:
    static constexpr const char* kAssetClass = "FuzzFloat";
    const char* AssetClass() const override { return kAssetClass; }
    float Value = 0;
    void Fields(FieldVisitor& f) override { f("Value", Value); }
};

class Mover : public Component {
    PR_COMPONENT(Mover)
public:
    float speed = 0;
    Ref<SceneObject> target;
    void Fields(FieldVisitor& f) override {
        f("speed", speed);
        f("target", target);
    }
    void Update() override {
        // The reference may be empty, since input can leave the target out. The shift is per
        // frame, not scaled by time: a speed of 1 moves the target 1 along z in the single step.
        if (SceneObject* t = target.Get()) t->transform().Translate(Vec3(0, 0, speed));
    }
};

// Collects many kinds of field in one class, so one input can try scalars, vectors, an enum,
// references, assets, a fixed-size array and nested lists. The two raw pointers do not own what
// they point to.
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
    Color color;
    Mode mode = Mode::Off;
    Ref<SceneObject> object;
    Ref<Transform> transformRef;
    Ref<Mover> mover;
    FuzzFloat* variable = nullptr;
    const Template* prefab = nullptr;
    std::vector<float> floats;
    std::array<int, 2> pair{};
    Pair nested;
    std::vector<Pair> nestedList;
    std::vector<Ref<Mover>> movers;
    void Fields(FieldVisitor& v) override {
        v("i", i);
        v("f", f);
        v("b", b);
        v("s", s);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("color", color);
        v("mode", mode);
        v("object", object);
        v("transformRef", transformRef);
        v("mover", mover);
        v("variable", variable);
        v("prefab", prefab);
        v("floats", floats);
        v("pair", pair);
        v("nested", nested);
        v("nestedList", nestedList);
        v("movers", movers);
    }
};

PR_REGISTER_COMPONENT(Mover);
PR_REGISTER_COMPONENT(Probe);
PR_REGISTER_ASSET(FuzzFloat);

// Each entry is a name and its JSON. They are parsed in this order, so Gun is in the database
// before Turret, which nests it, while Fuzz is not there yet when Wraps is parsed. The muzzle
// carries two Movers, so duplicates of one class on an object are covered too.
const char* const kTemplates[][2] = {
    {"Gun", R"({"id": "gun", "name": "Gun", "components": [{"class": "Mover", "fields": {"target": "muzzle", "speed": 1}},
               {"class": "Probe", "fields": {"variable": "Speed", "mover": "gun"}}],
               "children": [{"id": "muzzle", "components": [{"class": "Mover"}, {"class": "Mover"}]}]})"},
    {"Turret", R"({"id": "turret", "components": [{"class": "Probe", "fields": {"object": "gun/muzzle"}}],
                  "children": [{"template": "Gun", "id": "gun", "overrides": {".": {"components": {"Mover": {"speed": 2}}}}}]})"},
    {"Wraps", R"({"id": "w", "children": [{"template": "Fuzz", "id": "inner"}]})"},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Runs once before the first input; bad inputs would otherwise flood stderr with log lines.
    Log::SetEchoToStderr(false);
    return 0;
}

namespace {

void FuzzScript(std::string_view text) {
    InputScript script;
    std::string error;
    if (!InputScript::Parse(std::string(text), "fuzz.txt", script, error)) return;
    // The time goes 0, 1, 3, 7, 15 and so on, so the loop makes at most 20 calls even when the
    // script holds an event far beyond the limit.
    for (double t = 0; !script.finished() && t < 1e6; t = t * 2 + 1) (void)script.TakeDue(t);
}

// The store's file as the game opens it: read every key, through the guarded reads too, then write and save.
void FuzzStore(std::string_view bytes) {
    // Worked out once per process. The process id keeps parallel runs out of each other's folder,
    // and the memory-backed /dev/shm is preferred where it can be written.
    static const std::string folder = [] {
        std::string dir = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/pr-fuzz-prefs-") +
                          std::to_string(getpid());
        return dir;
    }();
    const std::string file = folder + "/prefs.db";
    // Clears what an earlier run that crashed may have left, so the outcome depends on this input
    // alone.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    {
        PreferenceStore store(file);
        // Each key is read as all three types whatever the file holds, so mismatched values reach
        // the conversions.
        for (const PrefEntry& e : store.Entries()) {
            (void)store.GetInt(e.key);
            (void)store.GetFloat(e.key);
            (void)store.GetString(e.key);
            (void)store.GetIntWithin(e.key, 1, 1, 1000000);
            (void)store.GetFloatWithin(e.key, 0, 0, 1e15f);
        }
        // The writes go into a store opened on arbitrary bytes, so saving and copying may fail;
        // their results are dropped on purpose.
        store.SetInt("Level", 2);
        store.SetFloat("TotalCurrency", 10.5f);
        (void)store.Save();
        (void)store.CopyAside("fuzz");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static constexpr std::string_view kScript = "#script";
    // The explicit length keeps the zero byte that ends the header; without it the view would stop
    // after 15 characters.
    static constexpr std::string_view kSqlite("SQLite format 3\0", 16);
    // substr cuts the count to what is there, so a shorter or empty input simply compares unequal.
    if (text.substr(0, kScript.size()) == kScript) {
        FuzzScript(text);
        return 0;
    }
    if (text.substr(0, kSqlite.size()) == kSqlite) {
        FuzzStore(text);
        return 0;
    }
    // The folder does not exist, so assets come from what is added below and not from disk.
    // Database and world are rebuilt for each input, so no content carries over.
    AssetDatabase db("/nonexistent/fuzz-content");
    auto speed = std::make_unique<FuzzFloat>();
    speed->SetName("Speed");
    db.Add(std::move(speed));
    for (const auto& t : kTemplates) {
        ContentErrors e;
        if (auto tmpl = Template::FromText(db, t[0], t[1], std::string("templates/") + t[0] + ".json", e)) db.Add(std::move(tmpl));
    }
    // Declared after the database and so destroyed before it, because components hold raw pointers
    // to assets the database owns.
    World world;
    std::vector<SceneObject*> made;
    // A plain text search, so the word in quotes anywhere sends the input to the scene loader.
    if (text.find("\"objects\"") != std::string_view::npos) {
        if (auto roots = SceneLoader::LoadText(world, db, text, "scenes/fuzz.json")) made = *roots;
    } else {
        ContentErrors e;
        if (auto tmpl = Template::FromText(db, "Fuzz", text, "templates/Fuzz.json", e)) {
            // Taken before the move, which leaves tmpl null; the template itself stays at the same
            // address under its new owner.
            const Template* t = tmpl.get();
            db.Add(std::move(tmpl));
            if (SceneObject* root = Instantiate(world, *t, Vec3(1, 2, 3), math::Euler(0, 90, 0))) made.push_back(root);
            // Fuzz can be found now, so Wraps can nest it. An input that nests Wraps in turn
            // closes the cycle Fuzz, Wraps, Fuzz.
            if (const Template* wraps = db.Load<Template>("Wraps")) Instantiate(world, *wraps);
        }
    }
    // Dumped as loaded, before the step lets a Mover shift anything.
    for (SceneObject* o : made) (void)JsonDump::Object(*o, true, -1);
    world.Step(1.0f / 60.0f);
    return 0;
}
