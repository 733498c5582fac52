// Broken content fails its load with a message naming the file and the JSON path, and leaves the world as it was.
#include <map>

#include "ScratchContent.h"
#include "platform/content/BuildList.h"
#include "platform/content/JsonText.h"
#include "platform/content/SceneBuild.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace content_test;

namespace {

// One row of the table: files to write first, the scene text to load, and the messages that must
// come out. The load has to fail for each row, so a row that loads does not belong here.
struct BrokenCase {
    const char* label;
    // Path below the content root, mapped to the text of the file.
    std::map<std::string, std::string> files;
    std::string scene;
    std::vector<std::string> expected;  // each a whole line or a fragment of one
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of the type. Printing the label keeps whole scene texts out of the test output.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label; }

// Opens one object per level and then closes them in turn. Deep(2) gives {"objects": [{"children":
// [{"children": []}]}]}, which is two nested objects, so Deep(70) goes past the limit of 64.
std::string Deep(int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) s += R"({"children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

// One object with `n` copies of a component.
std::string Many(int n, const std::string& component) {
    // A comma goes before each copy but the first, so Many(2, X) puts X,X in the components array
    // of a single object.
    std::string s = R"({"objects": [{"components": [)";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + component;
    return s + "]}]}";
}

// The override rows rely on this shape. The root, written as "." in overrides, has exactly one
// Mover, so "Mover#1", counted from zero, asks for a second one that is not there. The child
// "muzzle" has no Mover at all.
const std::string kGun = R"({"id": "gun", "components": [{"class": "Mover"}], "children": [{"id": "muzzle"}]})";

// Paths in the messages count from 0, while lines and columns count from 1. The number rows go
// just past what the type can hold: 3000000000 is above the int limit of 2147483647, and 1e39 is
// above the largest float, about 3.4e38. The literal 1e999 does not even fit a double, so the
// parser itself refuses it, before there is a path to name.
std::vector<BrokenCase> Cases() {
    // A common beginning that stops right before the class name. Each row using it supplies the
    // name and closes what is open: "Nope"}]}]} ends the component, the components, the object,
    // the objects and the scene, and a row with fields needs one more brace. The object has the id
    // "a", which some reference rows point at.
    const std::string c = R"({"objects": [{"id": "a", "components": [{"class": )";
    // The columns can be counted off. In the second line of MalformedJson, two spaces and {"name":
    // "a", fill columns 1 to 15, so the stray brace is at 16. MalformedTemplateJson ends after 9
    // characters and fails at 10. InvalidUtf8 has its bad byte at 24, and it is an ordinary
    // literal because a raw string would keep \xff as four characters. Rows with a broken template
    // or asset file may expect two messages: one in that file and one at the place in the scene
    // that asked for it.
    return {
        {"UnknownClass", {}, c + R"("Nope"}]}]})",
         {R"(scenes/test.json: /objects/0/components/0/class: unknown component class "Nope")"}},
        {"UnknownField", {}, c + R"("Mover", "fields": {"sped": 2}}]}]})",
         {R"(scenes/test.json: /objects/0/components/0/fields/sped: unknown field "sped" of Mover (its fields: speed, target))"}},
        {"WrongType", {}, c + R"("Mover", "fields": {"speed": "fast"}}]}]})",
         {"scenes/test.json: /objects/0/components/0/fields/speed: expected a number, got a string"}},
        {"DanglingReference", {}, c + R"("Mover", "fields": {"target": "ghost"}}]}]})",
         {R"(scenes/test.json: /objects/0/components/0/fields/target: no object with id "ghost")"}},
        {"ReferenceToAMissingComponent", {}, c + R"("Probe", "fields": {"mover": "a"}}]}]})",
         {R"(scenes/test.json: /objects/0/components/0/fields/mover: object "a" has no Mover component)"}},
        {"ReferenceThroughAPlainObject", {}, c + R"("Mover", "fields": {"target": "a/b"}}]}]})",
         {R"(/objects/0/components/0/fields/target: "a" is not a template instance, so "a/b" names nothing)"}},
        {"ReferenceWrongKind", {}, c + R"("Mover", "fields": {"target": 3}}]}]})",
         {"/objects/0/components/0/fields/target: expected an object id or null, got a number"}},
        {"MissingTemplate", {}, R"({"objects": [{"template": "Nope"}]})",
         {R"(scenes/test.json: /objects/0/template: no asset named "Nope")"}},
        {"MissingAsset", {}, c + R"("Probe", "fields": {"variable": "Nope"}}]}]})",
         {R"(scenes/test.json: /objects/0/components/0/fields/variable: no asset named "Nope")"}},
        {"AssetOfTheWrongType", {{"templates/Blob.json", "{}"}}, c + R"("Probe", "fields": {"variable": "Blob"}}]}]})",
         {R"(/objects/0/components/0/fields/variable: asset "Blob" is a Template, expected TestFloat)"}},
        {"BrokenAssetFile", {{"assets/Broken.json", R"({"class": "TestFloat", "fields": {"Value": "x"}})"}},
         c + R"("Probe", "fields": {"variable": "Broken"}}]}]})",
         {"assets/Broken.json: /fields/Value: expected a number, got a string",
          R"(scenes/test.json: /objects/0/components/0/fields/variable: asset "Broken" failed to load)"}},
        {"UnknownAssetClass", {{"assets/Odd.json", R"({"class": "Nope"})"}},
         c + R"("Probe", "fields": {"variable": "Odd"}}]}]})", {R"(assets/Odd.json: /class: unknown asset class "Nope")"}},
        {"DuplicateId", {}, R"({"objects": [{"id": "a"}, {"children": [{"id": "a"}]}]})",
         {R"(scenes/test.json: /objects/1/children/0/id: duplicate id "a" (first at /objects/0))"}},
        {"BadId", {}, R"({"objects": [{"id": "a/b"}]})", {"/objects/0/id: an id is a non-empty string without"}},
        {"CyclicTemplate",
         {{"templates/A.json", R"({"children": [{"template": "B"}]})"},
          {"templates/B.json", R"({"children": [{"template": "A"}]})"}},
         R"({"objects": [{"template": "A"}]})",
         {"templates/B.json: /children/0/template: cyclic template: A -> B -> A"}},
        {"SelfNestingTemplate", {{"templates/A.json", R"({"template": "A"})"}}, R"({"objects": [{"template": "A"}]})",
         {"templates/A.json: /template: cyclic template: A -> A"}},
        {"BrokenTemplateField", {{"templates/Bad.json", R"({"components": [{"class": "Mover", "fields": {"speed": []}}]})"}},
         R"({"objects": [{"template": "Bad"}]})",
         {"templates/Bad.json: /components/0/fields/speed: expected a number, got an array"}},
        {"MalformedJson", {}, "{\"objects\": [\n  {\"name\": \"a\",}\n]}",
         {"scenes/test.json: line 2, column 16: malformed JSON: syntax error while parsing object key"}},
        {"MalformedTemplateJson", {{"templates/T.json", "{\"name\": "}}, R"({"objects": [{"template": "T"}]})",
         {"templates/T.json: line 1, column 10: malformed JSON", R"(/objects/0/template: asset "T" failed to load)"}},
        {"InvalidUtf8", {}, "{\"objects\": [{\"name\": \"\xff\"}]}", {"scenes/test.json: line 1, column 24: malformed JSON"}},
        {"NumberBeyondADouble", {}, R"({"objects": [{"layer": 1e999}]})",
         {"scenes/test.json: malformed JSON: number overflow parsing '1e999'"}},
        {"DuplicateKey", {}, R"({"objects": [{"name": "a", "tag": "x", "name": "b"}]})",
         {R"(scenes/test.json: /objects/0/name: key "name" appears twice)"}},
        {"UnknownObjectKey", {}, R"({"objects": [{"colour": "red"}]})",
         {R"(scenes/test.json: /objects/0/colour: unknown key "colour" of an object (expected id, name, tag, layer, active, transform, components, children))"}},
        {"UnknownEnumName", {}, c + R"("Probe", "fields": {"kind": "Fast"}}]}]})",
         {R"(/objects/0/components/0/fields/kind: expected one of "Speed", "Power", "Range", got "Fast")"}},
        {"FixedArrayOfTheWrongSize", {}, c + R"("Probe", "fields": {"triple": [1, 2]}}]}]})",
         {"/objects/0/components/0/fields/triple: expected an array of 3 elements, got 2"}},
        {"ListElementOfTheWrongType", {}, c + R"("Probe", "fields": {"ints": [1, "2"]}}]}]})",
         {"/objects/0/components/0/fields/ints/1: expected an integer, got a string"}},
        {"StructElementField", {}, c + R"("Probe", "fields": {"points": [{"x": 1}, {"z": 2}]}}]}]})",
         {R"(/objects/0/components/0/fields/points/1/z: unknown field "z" of Probe (its fields: x, y))"}},
        {"VectorOfTheWrongSize", {}, c + R"("Probe", "fields": {"v3": [1, 2]}}]}]})",
         {"/objects/0/components/0/fields/v3: expected an array of 3 numbers"}},
        {"IntegerWithAFraction", {}, c + R"("Probe", "fields": {"i": 1.5}}]}]})",
         {"/objects/0/components/0/fields/i: expected an integer, got a number"}},
        {"IntegerOutOfRange", {}, c + R"("Probe", "fields": {"i": 3000000000}}]}]})",
         {"/objects/0/components/0/fields/i: integer out of range"}},
        {"FloatOutOfRange", {}, c + R"("Probe", "fields": {"f": 1e39}}]}]})",
         {"/objects/0/components/0/fields/f: number out of range"}},
        {"BadColor", {}, c + R"("Probe", "fields": {"color": "#12345"}}]}]})",
         {"/objects/0/components/0/fields/color: expected [r, g, b], [r, g, b, a] or"}},
        {"LayerOutOfRange", {}, R"({"objects": [{"layer": 32}]})", {"scenes/test.json: /objects/0/layer: a layer is 0 to 31"}},
        {"BadTransform", {}, R"({"objects": [{"transform": {"position": [1, 2], "spin": 1}}]})",
         {"/objects/0/transform/position: expected an array of 3 numbers",
          R"(/objects/0/transform/spin: unknown key "spin" of a transform)"}},
        {"PositionBeyondTheWorld", {}, R"({"objects": [{"transform": {"position": [0, 2e6, 0]}}]})",
         {"scenes/test.json: /objects/0/transform/position: [0, 2e+06, 0] is outside the world's range (-1000000 to 1000000 on each axis)"}},
        {"ScaleBeyondTheWorld", {}, R"({"objects": [{"transform": {"scale": 1e20}}]})",
         {"scenes/test.json: /objects/0/transform/scale: [1e+20, 1e+20, 1e+20] is outside the world's range"}},
        {"OverrideScaleBeyondTheWorld", {{"templates/Gun.json", kGun}},
         R"({"objects": [{"template": "Gun", "overrides": {"muzzle": {"transform": {"scale": [1, -5e6, 1]}}}}]})",
         {"scenes/test.json: /objects/0/overrides/muzzle/transform/scale: [1, -5e+06, 1] is outside the world's range"}},
        {"OverrideOfAMissingId", {{"templates/Gun.json", kGun}},
         R"({"objects": [{"template": "Gun", "overrides": {"nope": {"active": false}}}]})",
         {R"(scenes/test.json: /objects/0/overrides/nope: no object with id "nope" in template "Gun")"}},
        {"OverrideOfAMissingComponent", {{"templates/Gun.json", kGun}},
         R"({"objects": [{"template": "Gun", "overrides": {"muzzle": {"components": {"Mover": {"speed": 1}}}}}]})",
         {R"(/objects/0/overrides/muzzle/components/Mover: object "muzzle" has no component "Mover")"}},
        {"OverrideOfASecondComponentThatIsNotThere", {{"templates/Gun.json", kGun}},
         R"({"objects": [{"template": "Gun", "overrides": {".": {"components": {"Mover#1": {"speed": 1}}}}}]})",
         {R"(/objects/0/overrides/./components/Mover#1: object "." has no component "Mover#1")"}},
        {"OverrideFieldOfTheWrongType", {{"templates/Gun.json", kGun}},
         R"({"objects": [{"template": "Gun", "overrides": {".": {"components": {"Mover": {"speed": true}}}}}]})",
         {"scenes/test.json: /objects/0/overrides/./components/Mover/speed: expected a number, got a boolean"}},
        {"NestedTooDeep", {}, Deep(70), {"objects nested deeper than 64 levels"}},
        {"TooManyComponents", {}, Many(1025, R"({"class": "Mover"})"),
         {"scenes/test.json: /objects/0/components: an object holds at most 1024 components, got 1025"}},
        {"SceneIsNotAnObject", {}, "[1, 2]", {"scenes/test.json: expected a scene object"}},
        {"SceneWithoutObjects", {}, "{}", {R"(scenes/test.json: a scene needs "objects": [...])"}},
        {"TemplateNameNotAString", {}, R"({"objects": [{"template": 5}]})",
         {"/objects/0/template: expected a template name, got a number"}},
        {"ComponentWithoutClass", {}, R"({"objects": [{"components": [{"fields": {}}]}]})",
         {"/objects/0/components/0/class: expected the component's class name"}},
    };
}

// ContentTest is a plain fixture that unparameterised tests here use as well, so the parameter is
// mixed in beside it.
class BrokenContentTest : public ContentTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContentTest, FailsWithFileAndPathAndLeavesTheWorldAsItWas) {
    const BrokenCase& bc = GetParam();
    // The files must be on disk before the load, which looks up templates and assets by name while
    // it builds.
    for (const auto& [file, text] : bc.files) Write(file, text);
    // Something has to be in the world beforehand, or a failed load that wiped the world would
    // look the same as one that left it alone. The speed of 4 shows that the object's data is
    // untouched too.
    auto& keeper = world.CreateObject("keeper");
    keeper.AddComponent<Mover>().speed = 4;
    const size_t before = world.objectCount();

    ContentErrors errors;
    EXPECT_FALSE(Scene(bc.scene, &errors));
    for (const std::string& e : bc.expected) {
        EXPECT_TRUE(errors.Contains(e)) << "missing: " << e << "\ngot:\n" << errors.Text();
        // The same message must reach the caller's list and the log.
        EXPECT_TRUE(Log::Contains(e)) << e;
    }
    EXPECT_EQ(world.objectCount(), before);
    // Compares pointers, so the root must be the very same object and not one made again under its
    // name.
    EXPECT_EQ(world.RootObjects(), std::vector<SceneObject*>{&keeper});
    EXPECT_FLOAT_EQ(keeper.GetComponent<Mover>()->speed, 4.0f);
    Frames(1);  // nothing half-made wakes later either
    EXPECT_EQ(world.objectCount(), before);
}

// The label becomes part of the test's name, where GoogleTest allows letters, digits and
// underscores and wants no duplicates. A new row needs a label of that kind.
INSTANTIATE_TEST_SUITE_P(Table, BrokenContentTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.label); });

TEST_F(ContentTest, FailedLoadWakesNothingAndReportsEveryProblem) {
    ContentErrors errors;
    // The good objects stand before and after the broken one. If objects were woken as soon as
    // they were built, "first" would already be in the call log when the second object fails.
    EXPECT_FALSE(Scene(R"({"objects": [
      {"components": [{"class": "LifeLog", "fields": {"label": "first"}}]},
      {"components": [{"class": "Mover", "fields": {"speed": "x", "target": "nobody"}}, {"class": "Nope"}]},
      {"components": [{"class": "LifeLog", "fields": {"label": "last"}}]}]})", &errors));
    EXPECT_TRUE(CallLog().empty());  // no Awake, no OnDestroy: nothing was ever woken
    // One for the speed, one for the id "nobody" and one for the class "Nope". The load has to go
    // on after the first problem to find the other two.
    EXPECT_EQ(errors.size(), 3u) << errors.Text();
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(ContentTest, MissingSceneFileIsNamed) {
    ContentErrors errors;
    // The loader is given a bare scene name, and the message shows the path made from it: the
    // folder scenes, the name with its space, and .json.
    EXPECT_FALSE(SceneLoader::Load(world, *db, "Level 9", &errors));
    EXPECT_TRUE(errors.Contains(R"(scenes/Level 9.json: no scene named "Level 9")")) << errors.Text();
}

TEST_F(ContentTest, FailedInstantiateLeavesNothingAndReturnsNull) {
    Write("templates/Bad.json", R"({"children": [{"components": [{"class": "LifeLog"}, {"class": "Nope"}]}]})");
    const Template* bad = db->Load<Template>("Bad");
    ASSERT_NE(bad, nullptr);  // it parses; its classes are checked when it is made
    ContentErrors errors;
    // The LifeLog comes before the unknown class, so a child may be half made when the failure is
    // found. It must go away again without an Awake or an OnDestroy in the call log.
    EXPECT_EQ(Instantiate(world, *bad, nullptr, &errors), nullptr);
    EXPECT_TRUE(errors.Contains(R"(templates/Bad.json: /children/0/components/1/class: unknown component class "Nope")"))
        << errors.Text();
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_TRUE(CallLog().empty());
}

TEST_F(ContentTest, ManyProblemsAreCappedNotEndless) {
    std::string scene = R"({"objects": [)";
    // The first literal stops inside the class name, so the number and the closing quote complete
    // it: the first object is {"components": [{"class": "Nope0"}]}. Different names give 500
    // different messages, so the cap cannot be met merely by merging equal ones.
    for (int i = 0; i < 500; ++i) scene += std::string(i ? "," : "") + R"({"components": [{"class": "Nope)" + std::to_string(i) + "\"}]}";
    scene += "]}";
    ContentErrors errors;
    EXPECT_FALSE(Scene(scene, &errors));
    // The list is filled exactly to its limit, and the text tells the reader that there were more.
    EXPECT_EQ(errors.size(), ContentErrors::kMaxMessages);
    EXPECT_NE(errors.Text().find("more problems not listed"), std::string::npos);
}

}  // namespace

namespace {

// One row: a cap on the objects of a single load, the files and scene to build under it, and the
// message if it does not fit. A row that loads must hold exactly as many objects as its cap,
// because the test compares the world's count with it.
struct CapCase {
    const char* label;
    size_t cap;
    std::map<std::string, std::string> files;
    std::string scene;
    std::string expected;  // empty: the scene loads
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.label; }

// `n` roots, each `entry`.
std::string Roots(int n, const std::string& entry) {
    // Roots(2, "{}") gives {"objects": [{},{}]}.
    std::string s = R"({"objects": [)";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + entry;
    return s + "]}";
}

const std::string kPair = R"({"children": [{}]})";  // two objects
const std::string kPanelTemplate = R"({"children": [{}, {}]})";  // three objects

// Objects count in the order they are built, a parent before its children and one root after
// another. With three pairs and a cap of 5, two pairs use 4, the third root is the fifth, and its
// child is refused at /objects/2/children/0. With three panels and a cap of 7, two instances use
// 6, the third root is the seventh, and its first child is refused, named by its path in the
// template file. With a cap of 150, roots 0 to 149 fit and /objects/150 does not.
std::vector<CapCase> CapCases() {
    return {
        {"AtTheCapLoads", 6, {}, Roots(3, kPair), ""},
        {"ChildrenOverTheCap", 5, {}, Roots(3, kPair),
         "scenes/test.json: /objects/2/children/0: a load builds at most 5 objects (templates included), and this one needs more"},
        {"InstancesCountTowardTheCap", 7, {{"templates/Panel.json", kPanelTemplate}},
         Roots(3, R"({"template": "Panel"})"),
         "templates/Panel.json: /children/0: a load builds at most 7 objects"},
        {"NamedFirstAmongManyOtherProblems", 150, {}, Roots(200, R"({"components": [{"class": "Nope"}]})"),
         "scenes/test.json: /objects/150: a load builds at most 150 objects"},
        {"InstancesAtTheCapLoad", 9, {{"templates/Panel.json", kPanelTemplate}}, Roots(3, R"({"template": "Panel"})"), ""},
    };
}

}  // namespace

class SceneObjectCapTest : public ContentTest, public testing::WithParamInterface<CapCase> {};

TEST_P(SceneObjectCapTest, StopsBuildingAtTheCapAndNamesFileAndPath) {
    const CapCase& c = GetParam();
    for (const auto& [file, text] : c.files) Write(file, text);
    // The test drives the builder directly because the cap is set on it, and this must happen
    // before the build begins. Small caps keep the scenes small.
    content::ObjectBuilder builder(world, *db);
    builder.SetMaxObjects(c.cap);
    // Declared outside the braces so that the result outlives the batch, which closes at the inner
    // brace. The world is looked at only after that.
    bool ok;
    {
        World::CreationBatch batch(world);
        ok = content::BuildSceneText(builder, c.scene, "scenes/test.json");
    }
    EXPECT_LE(builder.objectCount(), c.cap);  // it stops at the cap instead of building the rest first
    if (c.expected.empty()) {
        EXPECT_TRUE(ok) << builder.errors().Text();
        // Equal to the cap, not merely below it: the last permitted object has to be built as
        // well.
        EXPECT_EQ(world.objectCount(), c.cap);
    } else {
        EXPECT_FALSE(ok);
        // A fatal check, because front() on an empty list is undefined.
        ASSERT_FALSE(builder.errors().empty());
        // Only the first message is looked at. In the row with 200 unknown classes, 150 objects
        // are built before the cap is met, so their problems come up earlier, and still the cap
        // must be named ahead of them.
        EXPECT_NE(builder.errors().lines().front().find(c.expected), std::string::npos)
            << "missing: " << c.expected << "\ngot:\n" << builder.errors().Text();
        // Up to the cap, objects were really made, and the failed build has to take them out
        // again.
        EXPECT_EQ(world.objectCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SceneObjectCapTest, testing::ValuesIn(CapCases()),
                         [](const testing::TestParamInfo<CapCase>& info) { return std::string(info.param.label); });


namespace {

// A content file over the size cap fails before it is read whole, named with its size; one at the cap still loads.
// The files are valid JSON padded with spaces, so that nothing but their size can fail them.
struct SizeCase {
    const char* label;
    // Relative to the content root. The beginning of this path also decides which loader is used
    // in Load below.
    const char* file;
    const char* text;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.label; }

class ContentSizeCapTest : public ContentTest, public testing::WithParamInterface<SizeCase> {
protected:
    // Fills up with spaces, which JSON permits after the value. For the scene text of 15
    // characters and a size of 8388609, that is 8388594 spaces. The size must not be smaller than
    // the text, as the unsigned subtraction would wrap round to a huge count.
    void WritePadded(std::uintmax_t size) {
        const std::string text = GetParam().text;
        Write(GetParam().file, text + std::string(size - text.size(), ' '));
    }
    // Loads the case's file the way the game reaches it.
    bool Load(ContentErrors& errors) {
        const std::string file = GetParam().file;
        // The build list is found from the content root, while the others are asked for by the
        // bare name "Big", so their files must be called Big.json.
        if (file == "build.json") return BuildList::Load(root, errors).has_value();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the path begins with the folder.
        if (file.rfind("scenes/", 0) == 0) return SceneLoader::Load(world, *db, "Big", &errors).has_value();
        if (file.rfind("templates/", 0) == 0) return db->Load<Template>("Big", errors) != nullptr;
        // Whatever is left is taken for a data asset. A row for another folder would end up here
        // and needs its own branch above.
        return db->Load<TestFloat>("Big", errors) != nullptr;
    }
};

TEST_P(ContentSizeCapTest, RefusesAFileOverTheCapNamingItsSize) {
    // One byte too many, the smallest size that must be refused.
    WritePadded(content::kMaxFileBytes + 1);
    ContentErrors errors;
    EXPECT_FALSE(Load(errors));
    // The cap is 8 * 1024 * 1024 = 8388608 bytes. One byte more still rounds to 8.0 MB, so only
    // the exact count in brackets shows that the file is over. These numbers are written out and
    // must change together with the cap.
    const std::string expected =
        std::string(GetParam().file) + ": is 8.0 MB (8388609 bytes), over the 8 MB a content file may hold";
    EXPECT_TRUE(errors.Contains(expected)) << "missing: " << expected << "\ngot:\n" << errors.Text();
}

INSTANTIATE_TEST_SUITE_P(Table, ContentSizeCapTest,
                         testing::Values(SizeCase{"Scene", "scenes/Big.json", R"({"objects": []})"},
                                         SizeCase{"Template", "templates/Big.json", R"({"name": "Big"})"},
                                         SizeCase{"DataAsset", "assets/Big.json", R"({"class": "TestFloat", "fields": {}})"},
                                         SizeCase{"BuildList", "build.json", R"({"scenes": ["Big"]})"}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.label); });

TEST_F(ContentTest, ASceneFileAtTheSizeCapLoads) {
    const std::string text = R"({"objects": [{"name": "kept"}]})";
    // Exactly the cap in bytes, text and spaces together. With the test above, this fixes the
    // limit to the byte: the cap itself is allowed, one more is not.
    Write("scenes/Big.json", text + std::string(content::kMaxFileBytes - text.size(), ' '));
    ContentErrors errors;
    EXPECT_TRUE(SceneLoader::Load(world, *db, "Big", &errors).has_value()) << errors.Text();
}

}  // namespace
