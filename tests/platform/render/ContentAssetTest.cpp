// Materials, meshes, textures and animator controllers as content files, read through their field declarations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

using namespace platform;

namespace {

// Gives each test its own content folder, named after the test so that tests do not see each
// other's files. The tests write their files first and then make an AssetDatabase over the root.
class ContentAssetTest : public testing::Test {
protected:
    std::filesystem::path root;
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("render_content_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that stopped before TearDown may have left behind; a folder that does
        // not exist is no error.
        std::filesystem::remove_all(root);
        // A file stream does not create folders, so this one must exist before Write is called.
        std::filesystem::create_directories(root / "assets");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the file
    // is complete when the next line reads it.
    void Write(const std::string& name, const std::string& json) { std::ofstream(root / "assets" / name) << json; }
};

TEST_F(ContentAssetTest, MaterialWithTextureAndNamedProperties) {
    Write("BandStripes.json", R"({"class": "Texture2D", "fields": {"generator": "Stripes", "width": 32, "height": 8,
        "color1": [1, 1, 1, 1], "color2": [0.2, 0.2, 0.2, 1], "count": 4}})");
    Write("Band.json", R"({"class": "Material", "fields": {"shader": "Unlit", "color": [0.9, 0.9, 1, 1],
        "mainTexture": "BandStripes", "mainTextureScale": [4, 1], "mainTextureOffset": [-0.5, 0],
        "floats": [{"name": "_Fill_Rate", "value": 0.4}], "colors": [{"name": "_Fill_Color", "value": [1, 0, 0, 1]}]}})");
    AssetDatabase db(root);
    Material* m = db.Load<Material>("Band");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(&m->shader(), &Shader::Unlit());  // a built-in shader, found without a file
    EXPECT_EQ(m->color(), Color(0.9f, 0.9f, 1, 1));
    ASSERT_NE(m->mainTexture(), nullptr);
    EXPECT_EQ(m->mainTexture()->width(), 32);
    // Pixel 4 is already the second colour: four pairs of stripes over 32 pixels are 8 pixels a
    // pair, with the dark half starting at 4.
    EXPECT_EQ(m->mainTexture()->GetPixel(4, 0), Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_TRUE(math::Approximately(m->mainTextureScale(), Vec2(4, 1)));
    // The offset given as mainTextureOffset is also found under the property name _BaseMap.
    EXPECT_TRUE(math::Approximately(m->GetTextureOffset("_BaseMap"), Vec2(-0.5f, 0)));
    EXPECT_FLOAT_EQ(m->GetFloat("_Fill_Rate"), 0.4f);
    EXPECT_EQ(m->GetColor("_Fill_Color"), Color(1, 0, 0, 1));
}

TEST_F(ContentAssetTest, ComposedMeshAndController) {
    Write("Can.json", R"({"class": "Mesh", "fields": {"parts": [
        {"shape": "Cylinder", "scale": [1, 1.6, 1], "color": [0.6, 0.3, 1, 1]},
        {"shape": "Sphere", "position": [0, 0.9, 0], "scale": [0.6, 0.3, 0.6], "submesh": 1}],
        "blendShapes": ["squeeze"]}})");
    // The keys are out of order on purpose: 0.2, 0, 0.05. Once sorted, the one at 0.05 has index
    // 1.
    Write("Gun.json", R"({"class": "AnimatorController", "fields": {
        "parameters": [{"name": "Push", "type": "Trigger"}],
        "clips": [{"name": "Recoil", "parameter": "Push", "target": "Model", "duration": 0.2,
                   "keys": [{"time": 0.2}, {"time": 0}, {"time": 0.05, "position": [0, 0, -0.3]}]}]}})");
    AssetDatabase db(root);
    Mesh* can = db.Load<Mesh>("Can");
    ASSERT_NE(can, nullptr);
    // The first part names no submesh and goes into 0, the second asks for 1.
    EXPECT_EQ(can->subMeshCount(), 2);
    EXPECT_EQ(can->BlendShapeIndex("squeeze"), 0);
    // The sphere is the highest part: its centre is at 0.9 and half its height of 0.3 is 0.15, so
    // the top is at 1.05.
    EXPECT_NEAR(can->bounds().max.y, 1.05f, 1e-3f);
    AnimatorController* gun = db.Load<AnimatorController>("Gun");
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->clips.size(), 1u);
    // Keys are put in time order.
    EXPECT_FLOAT_EQ(gun->clips[0].keys[1].time, 0.05f);
    EXPECT_NEAR(gun->clips[0].Sample(0.05f).position.z, -0.3f, 1e-6f);
}

TEST_F(ContentAssetTest, BadValuesAreNamed) {
    Write("Broken.json", R"({"class": "Material", "fields": {"shader": "Shiny"}})");
    Write("Huge.json", R"({"class": "Texture2D", "fields": {"generator": "Checker", "width": 100000}})");
    AssetDatabase db(root);
    ContentErrors errors;
    // An unknown shader fails the whole material, and the error text names the value that was
    // wrong.
    EXPECT_EQ(db.Load<Material>("Broken", errors), nullptr);
    EXPECT_NE(errors.Text().find("Shiny"), std::string::npos) << errors.Text();
    Texture2D* t = db.Load<Texture2D>("Huge");
    ASSERT_NE(t, nullptr);
    // A bad size is milder: the texture still loads, but one pixel wide, and the log tells why.
    // The 64 in the message is the height used when the file gives none.
    EXPECT_EQ(t->width(), 1);
    EXPECT_TRUE(Log::Contains("Texture2D Huge: size 100000x64 is outside 1..4096"));
}

}  // namespace

// Works on strings alone, without files or a database: one good description first, then a table of
// bad ones.
TEST(ShaderDescription, ReadsPropertiesAndFlagsAndNamesWhatIsWrong) {
    Shader s;
    std::string error;
    ASSERT_TRUE(Shader::ParseDescription(R"({"properties": [
        {"name": "_BaseMap", "type": "texture"},
        {"name": "_Rate", "type": "float", "default": 0.5, "feeds": "param"},
        {"name": "_Second", "type": "color", "feeds": "color2"}],
        "blended": true, "objectSpace": true,
        "blobs": {"positions": "_P", "sizes": "_S", "count": "_N"}})", s, error)) << error;
    // The properties are looked up here by what they feed, not by their names: _Rate feeds the
    // param and _Second the second colour.
    ASSERT_NE(s.paramProperty(), nullptr);
    EXPECT_EQ(s.paramProperty()->name, "_Rate");
    EXPECT_FLOAT_EQ(s.paramProperty()->defaultFloat, 0.5f);
    ASSERT_NE(s.color2Property(), nullptr);
    EXPECT_FALSE(s.color2Property()->defaultColor.has_value());  // the main colour
    EXPECT_EQ(s.FindProperty("_BaseMap")->type, Shader::PropertyType::Texture);
    EXPECT_TRUE(s.blended());
    // A flag left out of the description is false.
    EXPECT_FALSE(s.doubleSided());
    EXPECT_TRUE(s.objectSpace());
    ASSERT_TRUE(s.sumsBlobs());
    EXPECT_EQ(s.blobs()->count, "_N");

    // Each bad description comes with a part of its error. Most errors start with the path to the
    // wrong value, so /properties/0/type is the type of the first property. Unknown keys are
    // errors too, which catches a slip such as blend for blended.
    const std::pair<const char*, const char*> bad[] = {
        {"[]", "expected a JSON object"},
        {R"({"blend": true})", "unknown key \"blend\""},
        {R"({"blended": 1})", "/blended: expected true or false"},
        {R"({"properties": [{"name": "_A"}]})", "/properties/0: expected {\"name\""},
        {R"({"properties": [{"name": "_A", "type": "vec3"}]})", "/properties/0/type: unknown type \"vec3\""},
        {R"({"properties": [{"name": "_A", "type": "float", "default": [1]}]})", "/properties/0/default: expected a float"},
        {R"({"properties": [{"name": "_A", "type": "color", "feeds": "param"}]})", "/properties/0/feeds: expected"},
        {R"({"properties": [{"name": "_A", "type": "float", "min": 0}]})", "/properties/0: unknown key \"min\""},
        {R"({"blobs": {"positions": "_P", "sizes": "_S"}})", "/blobs/count: expected the name of a property"},
    };
    for (auto [json, message] : bad) {
        // A new shader and an empty error for each case, so that nothing from the case before can
        // make this one pass.
        Shader t;
        error.clear();
        EXPECT_FALSE(Shader::ParseDescription(json, t, error)) << json;
        EXPECT_NE(error.find(message), std::string::npos) << json << " -> " << error;
    }
}

TEST_F(ContentAssetTest, ShaderFilesAreAssetsAndABrokenOneNamesItsFile) {
    // Creates shaders as well as fx inside it, which the files written straight into shaders below
    // need too.
    std::filesystem::create_directories(root / "shaders" / "fx");
    std::ofstream(root / "shaders" / "fx" / "Wave.frag") << "void main() { fragColor = vColor2; }\n";
    std::ofstream(root / "shaders" / "fx" / "Wave.json")
        << R"({"properties": [{"name": "_Crest", "type": "color", "default": [0, 0, 1, 1], "feeds": "color2"}]})";
    std::ofstream(root / "shaders" / "Flat.frag") << "void main() { fragColor = vColor; }\n";  // no description
    std::ofstream(root / "shaders" / "Broken.frag") << "void main() {}\n";
    std::ofstream(root / "shaders" / "Broken.json") << R"({"doubleSided": "yes"})";
    Write("Sea.json", R"({"class": "Material", "fields": {"shader": "Wave"}})");
    Write("Rock.json", R"({"class": "Material", "fields": {"shader": "Broken"}})");
    AssetDatabase db(root);
    Material* sea = db.Load<Material>("Sea");
    ASSERT_NE(sea, nullptr);
    // The shader is found by its file name alone, though it sits in a subfolder.
    EXPECT_EQ(sea->shader().name(), "Wave");
    EXPECT_EQ(*sea->shader().color2Property()->defaultColor, Color(0, 0, 1, 1));
    Shader* flat = db.Load<Shader>("Flat");
    ASSERT_NE(flat, nullptr);
    // A shader without a description file is valid and simply has no properties.
    EXPECT_TRUE(flat->properties().empty());
    ContentErrors errors;
    EXPECT_EQ(db.Load<Material>("Rock", errors), nullptr);
    // The material was asked for, but the error leads to the shader file and to the value in its
    // description.
    EXPECT_NE(errors.Text().find("shaders/Broken.frag: Broken.json: /doubleSided: expected true or false"),
              std::string::npos)
        << errors.Text();
}
