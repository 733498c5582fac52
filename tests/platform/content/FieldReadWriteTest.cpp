// Reading every kind of declared field from content JSON, and writing it back in dumps.
#include <nlohmann/json.hpp>

#include "ScratchContent.h"
#include "platform/content/JsonDump.h"
#include "platform/core/World.h"

using namespace content_test;

namespace {

// Supplies the two TestFloat assets and the template that the scenes below refer to by name. A
// test that changes these files or their values also changes what the others expect.
class FieldReadWriteTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        Write("assets/Speed.json", R"({"class": "TestFloat", "fields": {"Id": 7, "Value": 5.2}})");
        Write("assets/more/Other.json", R"({"class": "TestFloat", "fields": {"Value": -1}})");
        Write("templates/Blob.json", R"({"name": "Blob"})");
    }
};

// One Probe sets every kind of field at once. Its references to "m" point forward, to an object
// that comes later in the file, so they can only be resolved once the ids of the whole scene are
// known; the list of objects also refers back to the Probe's own object.
TEST_F(FieldReadWriteTest, EveryKindOfFieldIsRead) {
    auto roots = Scene(R"({"objects": [
      {"id": "p", "name": "Probe", "components": [{"class": "Probe", "fields": {
         "i": -42, "f": 2.5, "b": true, "s": "text",
         "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
         "color": "#FF800040", "kind": "Power",
         "object": "m", "transformRef": "m", "mover": "m",
         "variable": "Speed", "prefab": "Blob",
         "ints": [3, 1, 2], "triple": [0.5, 1.5, 2.5],
         "point": {"x": 4, "y": 0.25},
         "points": [{"x": 1}, {"y": 2}],
         "objects": ["m", null, "p"],
         "variables": ["Speed", "Other"]}}]},
      {"id": "m", "name": "Mover", "components": [{"class": "Mover"}]}]})");
    ASSERT_TRUE(roots);
    // The roots keep the order of the file, which the indexes below rely on: 0 is the Probe's
    // object and 1 the Mover's.
    ASSERT_EQ(roots->size(), 2u);
    Probe& p = *(*roots)[0]->GetComponent<Probe>();
    SceneObject* m = (*roots)[1];
    // Loading by name must give the very instance that the field holds, since the variable is
    // compared by pointer further down.
    auto* speed = db->Load<TestFloat>("Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->Id, 7);
    EXPECT_FLOAT_EQ(speed->Value, 5.2f);

    EXPECT_EQ(p.i, -42);
    EXPECT_FLOAT_EQ(p.f, 2.5f);
    EXPECT_TRUE(p.b);
    EXPECT_EQ(p.s, "text");
    EXPECT_EQ(p.v2, Vec2(1, 2));
    EXPECT_EQ(p.v3, Vec3(1, 2, 3));
    EXPECT_EQ(p.v4, Vec4(1, 2, 3, 4));
    // The digits are read in pairs as red, green, blue and alpha: FF is 255/255 = 1, 80 is
    // 128/255, 00 is 0 and 40 is 64/255.
    EXPECT_EQ(p.color, Color(1, 128 / 255.0f, 0, 64 / 255.0f));
    EXPECT_EQ(p.kind, BuffKind::Power);
    EXPECT_EQ(p.object.Get(), m);
    EXPECT_EQ(p.transformRef.Get(), &m->transform());
    EXPECT_EQ(p.mover.Get(), m->GetComponent<Mover>());
    EXPECT_EQ(p.variable, speed);
    ASSERT_NE(p.prefab, nullptr);
    EXPECT_EQ(p.prefab->name(), "Blob");
    EXPECT_EQ(p.ints, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p.triple, (std::array<float, 3>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(p.point.x, 4);
    EXPECT_FLOAT_EQ(p.point.y, 0.25f);
    ASSERT_EQ(p.points.size(), 2u);
    EXPECT_EQ(p.points[0].x, 1);
    // A member left out of a list element is zero: {"x": 1} gives y = 0, and {"y": 2} gives x = 0.
    EXPECT_EQ(p.points[0].y, 0);
    EXPECT_EQ(p.points[1].x, 0);
    EXPECT_EQ(p.points[1].y, 2);
    ASSERT_EQ(p.objects.size(), 3u);
    EXPECT_EQ(p.objects[0].Get(), m);
    // A null in a list stays as an empty entry and isn't dropped, so the entries after it keep
    // their positions.
    EXPECT_FALSE(p.objects[1]);
    EXPECT_EQ(p.objects[2].Get(), (*roots)[0]);
    ASSERT_EQ(p.variables.size(), 2u);
    EXPECT_EQ(p.variables[1]->name(), "Other");  // in a sub-folder, named by its file name
}

// Alpha is optional in both forms, as six digits or as three numbers, and is then 1.
TEST_F(FieldReadWriteTest, ColorFormsAndNumbersAcrossKinds) {
    struct Case {
        const char* json;
        Color expected;
    };
    const Case cases[] = {
        {R"("#000000")", Color(0, 0, 0, 1)},
        {R"("#ffffff80")", Color(1, 1, 1, 128 / 255.0f)},
        {"[0.1, 0.2, 0.3]", Color(0.1f, 0.2f, 0.3f, 1)},
        {"[1, 0, 0, 0.5]", Color(1, 0, 0, 0.5f)},
    };
    // The case text is pasted into the scene as raw JSON, which is why the hex forms carry their
    // own quotes and the arrays don't.
    for (const Case& c : cases) {
        auto roots = Scene(std::string(R"({"objects": [{"components": [{"class": "Probe", "fields": {"color": )") +
                           c.json + R"(, "f": 3}}]}]})");
        ASSERT_TRUE(roots) << c.json;
        Probe& p = *(*roots)[0]->GetComponent<Probe>();
        EXPECT_EQ(p.color, c.expected) << c.json;
        EXPECT_FLOAT_EQ(p.f, 3.0f);  // an integer is a fine float
    }
}

// The scene sets only points, so color and s must still hold what a new Probe starts with, and the
// list must have exactly the one element given.
TEST_F(FieldReadWriteTest, FieldsLeftOutKeepTheirValuesAndListsAreReplacedWhole) {
    auto roots = Scene(R"({"objects": [{"components": [{"class": "Probe", "fields": {"points": [{"x": 9}]}}]}]})");
    ASSERT_TRUE(roots);
    Probe& p = *(*roots)[0]->GetComponent<Probe>();
    EXPECT_EQ(p.color, Color::White());
    EXPECT_EQ(p.s, "");
    ASSERT_EQ(p.points.size(), 1u);
    EXPECT_EQ(p.points[0].x, 9);
}

// The scene uses short forms and ids where the dump has a fuller form of its own, so the expected
// values differ from the input on purpose.
TEST_F(FieldReadWriteTest, DumpWritesTheSceneFormatWithNamePathReferences) {
    auto roots = Scene(R"({"objects": [
      {"id": "root", "name": "Level", "tag": "Finish", "layer": 4,
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
       "components": [{"class": "Probe", "enabled": false, "fields": {
          "f": 0.1, "kind": "Range", "color": [1, 0, 0, 1], "variable": "Speed",
          "object": "kid", "points": [{"x": 1, "y": 2}], "v2": [0.5, 0.25]}}],
       "children": [{"id": "kid", "name": "Kid", "active": false}]}]})");
    ASSERT_TRUE(roots);
    nlohmann::json j = nlohmann::json::parse(JsonDump::Object(*(*roots)[0]));
    EXPECT_EQ(j["name"], "Level");
    EXPECT_EQ(j["tag"], "Finish");
    EXPECT_EQ(j["layer"], 4);
    EXPECT_EQ(j["active"], true);
    EXPECT_EQ(j["transform"]["position"], nlohmann::json::parse("[1, 2, 3]"));
    // The angle is compared with a tolerance because it may pick up rounding on its way through
    // the transform.
    EXPECT_NEAR(j["transform"]["rotation"][1].get<double>(), 90.0, 1e-3);
    // The single number 2 in the scene applies to all three axes and is dumped in the long form.
    EXPECT_EQ(j["transform"]["scale"], nlohmann::json::parse("[2, 2, 2]"));
    const auto& c = j["components"][0];
    EXPECT_EQ(c["class"], "Probe");
    EXPECT_EQ(c["enabled"], false);
    const auto& f = c["fields"];
    EXPECT_EQ(f["f"].dump(), "0.1");  // the float's shortest text, not 0.10000000149011612
    EXPECT_EQ(f["kind"], "Range");
    EXPECT_EQ(f["color"], nlohmann::json::parse("[1, 0, 0, 1]"));
    EXPECT_EQ(f["variable"], "Speed");
    // The path is made of object names from the root down, joined by slashes; the id "kid" doesn't
    // appear in it.
    EXPECT_EQ(f["object"], "Level/Kid");
    // References that are unset are written as null, and triple below as zeros, so the dump also
    // shows fields the scene never mentioned.
    EXPECT_EQ(f["mover"], nullptr);
    EXPECT_EQ(f["prefab"], nullptr);
    EXPECT_EQ(f["points"], nlohmann::json::parse(R"([{"x": 1, "y": 2}])"));
    EXPECT_EQ(f["triple"], nlohmann::json::parse("[0, 0, 0]"));
    EXPECT_EQ(j["children"][0]["name"], "Kid");
    EXPECT_EQ(j["children"][0]["active"], false);

    // The fields part reads back into an equal component.
    std::string fields = JsonDump::ComponentFields(*(*roots)[0]->GetComponent<Probe>(), -1);
    nlohmann::json back = nlohmann::json::parse(fields);
    back["object"] = "kid";  // dumps name objects by path; files by id
    // Here the kid is a root without a parent, so its path shortens from "Level/Kid" to "Kid". It
    // comes first in the list, which puts the Probe at index 1.
    auto again = Scene(R"({"objects": [{"id": "kid", "name": "Kid"}, {"components": [{"class": "Probe", "fields": )" + back.dump() + "}]}]}");
    ASSERT_TRUE(again);
    std::string expected = fields;
    // The 9 is the length of "Level/Kid". If the path were not in the text, find would return npos
    // and replace would throw.
    expected.replace(expected.find("Level/Kid"), 9, "Kid");
    // Comparing the whole text covers every dumped field, nulls included. Both dumps must be made
    // with the same second argument, or their layout could differ.
    EXPECT_EQ(JsonDump::ComponentFields(*(*again)[1]->GetComponent<Probe>(), -1), expected);
}

TEST_F(FieldReadWriteTest, DumpOfAnAssetAndOfAnUnnamedEnumValue) {
    auto* speed = db->Load<TestFloat>("Speed");
    ASSERT_NE(speed, nullptr);
    nlohmann::json j = nlohmann::json::parse(JsonDump::AssetFields(*speed));
    // The name comes from the file name, as Speed.json has no name of its own. Comparing parsed
    // values leaves the order of the keys out of it.
    EXPECT_EQ(j, nlohmann::json::parse(R"({"name": "Speed", "class": "TestFloat", "fields": {"Id": 7, "Value": 5.2}})"));

    auto& o = world.CreateObject("o");
    auto& p = o.AddComponent<Probe>();
    // No enumerator is named for 9, so the dump has to fall back to the plain number.
    p.kind = static_cast<BuffKind>(9);
    // The byte FF can't occur in valid UTF-8, and the JSON library throws on such text by default
    // when it writes it out. Only the four characters before it are checked, so the form of the
    // replacement is left open.
    p.s = "bad \xff utf-8";
    nlohmann::json d = nlohmann::json::parse(JsonDump::ComponentFields(p));
    EXPECT_EQ(d["kind"], 9);
    EXPECT_EQ(d["s"].get<std::string>().substr(0, 4), "bad ");  // replaced, not thrown
}

}  // namespace
