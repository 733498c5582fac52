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

class ContentAssetTest : public testing::Test {
protected:
    std::filesystem::path root;
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("render_content_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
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
    EXPECT_EQ(m->mainTexture()->GetPixel(4, 0), Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_TRUE(math::Approximately(m->mainTextureScale(), Vec2(4, 1)));
    EXPECT_TRUE(math::Approximately(m->GetTextureOffset("_BaseMap"), Vec2(-0.5f, 0)));
    EXPECT_FLOAT_EQ(m->GetFloat("_Fill_Rate"), 0.4f);
    EXPECT_EQ(m->GetColor("_Fill_Color"), Color(1, 0, 0, 1));
}

TEST_F(ContentAssetTest, ComposedMeshAndController) {
    Write("Can.json", R"({"class": "Mesh", "fields": {"parts": [
        {"shape": "Cylinder", "scale": [1, 1.6, 1], "color": [0.6, 0.3, 1, 1]},
        {"shape": "Sphere", "position": [0, 0.9, 0], "scale": [0.6, 0.3, 0.6], "submesh": 1}],
        "blendShapes": ["squeeze"]}})");
    Write("Gun.json", R"({"class": "AnimatorController", "fields": {
        "parameters": [{"name": "Push", "type": "Trigger"}],
        "clips": [{"name": "Recoil", "parameter": "Push", "target": "Model", "duration": 0.2,
                   "keys": [{"time": 0.2}, {"time": 0}, {"time": 0.05, "position": [0, 0, -0.3]}]}]}})");
    AssetDatabase db(root);
    Mesh* can = db.Load<Mesh>("Can");
    ASSERT_NE(can, nullptr);
    EXPECT_EQ(can->subMeshCount(), 2);
    EXPECT_EQ(can->BlendShapeIndex("squeeze"), 0);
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
    EXPECT_EQ(db.Load<Material>("Broken", errors), nullptr);
    EXPECT_NE(errors.Text().find("Shiny"), std::string::npos) << errors.Text();
    Texture2D* t = db.Load<Texture2D>("Huge");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 1);
    EXPECT_TRUE(Log::Contains("Texture2D Huge: size 100000x64 is outside 1..4096"));
}

}  // namespace
