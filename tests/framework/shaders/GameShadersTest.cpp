// The game's shaders from content/shaders, drawn through the OpenGL backend on a scene with every kind of element,
// with pixels checked at known places; and every one of them compiles for GL 3.3 core and GLES 3.0.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "framework/LiquidVolume.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlSceneFixture.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Shader.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Trail.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {

class GameShadersTest : public render_test::GlSceneTest {
protected:
    // A shader of the game's content.
    static Shader& Content(const char* name) {
        static AssetDatabase db(PR_CONTENT_DIR);
        Shader* s = db.Load<Shader>(name);
        EXPECT_NE(s, nullptr) << name;
        return s ? *s : Shader::Lit();
    }
};

TEST_F(GameShadersTest, SceneWithEveryElementLooksAsBuilt) {
    // Light ground.
    MeshBuilder::ShapeOptions groundSize;
    groundSize.size = {30, 0, 30};
    Place("Ground", MakeMesh(MeshShape::Plane, groundSize), MakeMat(Shader::Lit(), {0.93f, 0.91f, 0.86f, 1}),
          {0, 0, 0});

    // A lit rounded box with a blob shadow.
    MeshBuilder::ShapeOptions box;
    box.size = {1.2f, 1.2f, 1.2f};
    box.segments = 3;
    MeshRenderer& red = Place("Box", MakeMesh(MeshShape::RoundedBox, box), MakeMat(Shader::Lit(), {0.95f, 0.25f, 0.3f, 1}),
                              {-2.4f, 0.6f, 0});
    red.castShadows = true;

    // Liquid half way up a glass cylinder.
    MeshBuilder::ShapeOptions cyl;
    cyl.size = {1.4f, 2.4f, 1.4f};
    MeshRenderer& flaskR = Place("Flask", MakeMesh(MeshShape::Cylinder, cyl), MakeMat(Shader::Lit(), Color::White()),
                                 {0, 1.2f, 0});
    LiquidVolume& liquid = flaskR.sceneObject().AddComponent<LiquidVolume>();
    liquid.shader = &Content("Liquid");
    liquid.level = 0.5f;
    liquid.liquidColor1 = {0.1f, 0.35f, 1.0f, 1};
    liquid.liquidColor2 = {0.3f, 0.8f, 1.0f, 1};
    liquid.flaskMaterial = MakeMat(Content("Glass"), {0.9f, 0.95f, 1, 0.35f});

    // An outlined sphere.
    MeshBuilder::ShapeOptions ball;
    ball.size = Vec3(1.3f);
    MeshRenderer& sphere = Place("Ball", MakeMesh(MeshShape::Sphere, ball), MakeMat(Shader::Lit(), {1, 0.8f, 0.1f, 1}),
                                 {2.4f, 0.8f, 0});
    sphere.castShadows = true;
    Outline& outline = sphere.sceneObject().AddComponent<Outline>();
    outline.outlineWidth = 6;
    outline.outlineColor = {0.1f, 0.9f, 0.2f, 1};

    // A can squeezed half way by its blend shape.
    MeshBuilder::ShapeOptions can;
    can.size = {1.0f, 1.6f, 1.0f};
    can.rows = 6;
    meshes.push_back(MeshBuilder::Make(MeshShape::Cylinder, can));
    Mesh* canMesh = meshes.back().get();
    MeshBuilder::AddSqueezeShape(*canMesh);
    SceneObject& canObj = world.CreateObject("Can");
    canObj.transform().SetPosition({-1.6f, 0.8f, 3.5f});
    SkinnedMeshRenderer& skinned = canObj.AddComponent<SkinnedMeshRenderer>();
    skinned.SetSharedMesh(canMesh);
    skinned.SetSharedMaterial(MakeMat(Shader::Lit(), {0.55f, 0.3f, 0.95f, 1}));
    skinned.SetBlendShapeWeight(0, 50);

    // A wall block half filled.
    MeshBuilder::ShapeOptions wall;
    wall.size = {1.4f, 1.4f, 0};
    Material* fill = MakeMat(Content("Fill"), {0.97f, 0.97f, 0.97f, 1});
    MeshRenderer& block = Place("Block", MakeMesh(MeshShape::Quad, wall), fill, {1.7f, 1.0f, 3.5f});
    block.material()->SetColor("_Fill_Color", {0.1f, 0.75f, 0.3f, 1});
    block.material()->SetFloat("_Fill_Rate", 0.675f);

    // Particles hanging still in a small cloud.
    SceneObject& fx = world.CreateObject("Sparks");
    fx.transform().SetPosition({-1.2f, 3.4f, -1});
    ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.Stop(true);
    ps.shape = ParticleShape::Sphere;
    ps.shapeRadius = 0.01f;
    ps.startSpeed = 0;
    ps.startSize = 0.5f;
    ps.startLifetime = 100;
    ps.startColor = {1, 0.1f, 0.8f, 1};
    ps.Emit(20);

    // A trail drawn by an object moving left to right.
    SceneObject& comet = world.CreateObject("Comet");
    Trail& trail = comet.AddComponent<Trail>();
    trail.time = 10;
    trail.startWidth = trail.endWidth = 0.3f;
    trail.startColor = trail.endColor = {1, 0.55f, 0, 1};
    for (int i = 0; i <= 30; ++i) {
        comet.transform().SetPosition({0.5f + i * 0.1f, 3.4f, -1});
        Frames(1);
    }

    // A UI quad in the top left corner.
    UiBatch ui;
    ui.vertices = {{{20, 860}, {0, 0}, Color(0.2f, 0.3f, 0.9f, 1)},
                   {{120, 860}, {1, 0}, Color(0.2f, 0.3f, 0.9f, 1)},
                   {{120, 940}, {1, 1}, Color(0.2f, 0.3f, 0.9f, 1)},
                   {{20, 940}, {0, 1}, Color(0.2f, 0.3f, 0.9f, 1)}};
    ui.indices = {0, 1, 2, 0, 2, 3};
    ui.commands = {{0, 0, 6, false, {}}};
    renderer->SubmitUi(ui);
    Frames(1);
    Capture();
    std::string png = (std::filesystem::current_path() / "render_test_scene.png").string();
    EXPECT_TRUE(SaveScreenshotPng(*renderer, png));

    // UI: exactly its colour.
    Color uiC = At(70, 900);
    EXPECT_NEAR(uiC.r, 0.2f, 0.01f);
    EXPECT_NEAR(uiC.b, 0.9f, 0.01f);
    // Background and ground are light.
    EXPECT_GT(Lum(At(270, 950)), 0.7f);
    EXPECT_GT(Lum(AtWorld({0, 0, -5})), 0.7f);
    // The box is red and lit.
    Color boxC = AtWorld({-2.4f, 0.6f, -0.6f});
    EXPECT_GT(boxC.r, 0.6f);
    EXPECT_LT(boxC.g, 0.45f);
    // Its blob shadow darkens the ground just in front of it.
    float shadowed = Lum(AtWorld({-2.4f, 0.0f, -0.7f}));
    float open = Lum(AtWorld({-2.4f, 0.0f, -2.5f}));
    EXPECT_LT(shadowed, open - 0.05f);
    // Liquid: blue below the level, not blue above it.
    Color low = AtWorld({0, 0.6f, -0.7f});
    EXPECT_GT(low.b, low.r + 0.3f);
    Color high = AtWorld({0, 2.1f, -0.7f});
    EXPECT_LT(high.b - high.r, 0.2f);
    // Outline just outside the sphere's silhouette.
    Vec3 centre = camera->WorldToScreenPoint({2.4f, 0.8f, 0});
    // Along the row through its centre, a band of green lies left of the yellow.
    int firstGreen = -1, firstYellow = -1;
    for (int x = 0; x < int(centre.x); ++x) {
        Color c = At(x, int(centre.y));
        if (firstGreen < 0 && c.g > 0.6f && c.r < 0.4f && c.b < 0.5f) firstGreen = x;
        if (firstYellow < 0 && c.r > 0.5f && c.g > 0.4f && c.b < 0.3f) firstYellow = x;
    }
    EXPECT_GE(firstGreen, 0);
    EXPECT_GT(firstYellow, firstGreen);
    EXPECT_LT(firstYellow - firstGreen, 12);
    Color ballC = At(int(centre.x), int(centre.y));
    EXPECT_GT(ballC.r, 0.7f);
    EXPECT_GT(ballC.g, 0.5f);
    // Particles: magenta at the cloud.
    Color spark = AtWorld({-1.2f, 3.4f, -1});
    EXPECT_GT(spark.r, 0.7f);
    EXPECT_GT(spark.b, 0.5f);
    EXPECT_LT(spark.g, 0.5f);
    // Trail: orange along its path.
    Color tr = AtWorld({2.0f, 3.4f, -1});
    EXPECT_GT(tr.r, 0.8f);
    EXPECT_NEAR(tr.g, 0.55f, 0.15f);
    EXPECT_LT(tr.b, 0.2f);
    // Squeeze at 50: the middle of the can is narrower, so its old edge there shows the ground behind.
    Vec3 canMid = camera->WorldToScreenPoint({-1.6f + 0.45f, 0.8f, 3.5f - 0.2f});
    Color pinched = At(int(canMid.x), int(canMid.y));
    EXPECT_LT(std::abs(pinched.r - pinched.b), 0.15f) << "expected ground, not purple";
    Color canEnd = AtWorld({-1.6f + 0.45f, 1.5f, 3.5f - 0.25f});
    EXPECT_GT(canEnd.b, canEnd.g + 0.2f);
    // Wall block: green below the fill line, white above.
    Color fillLow = AtWorld({1.7f, 0.5f, 3.5f});
    Color fillHigh = AtWorld({1.7f, 1.55f, 3.5f});
    EXPECT_GT(fillLow.g, fillLow.r + 0.3f);
    EXPECT_GT(Lum(fillHigh), 0.75f);
    EXPECT_LT(std::abs(fillHigh.r - fillHigh.g), 0.1f);

    // The frame stayed inside the budgets.
    EXPECT_LE(renderer->stats().drawCalls, 20);
    (void)liquid;
    (void)ps;
}

TEST_F(GameShadersTest, MetaballsFillAroundTheirCentresOnly) {
    camera->transform().SetPosition({0, 0, -10});
    camera->transform().LookAt({0, 0, 0});
    camera->backgroundColor = {1, 1, 1, 1};
    MeshBuilder::ShapeOptions sheet;
    sheet.size = {8, 8, 0};
    Material* goo = MakeMat(Content("Metaball"), {0.1f, 0.7f, 0.2f, 1});
    goo->SetColor("_Fill_Color", {0.1f, 0.2f, 0.9f, 1});
    MeshRenderer& r = Place("Goo", MakeMesh(MeshShape::Quad, sheet), goo, {0, 0, 0});
    Vec4 pos[2] = {{-1.5f, 0, 0, 0}, {1.5f, 0, 0, 0}};
    float size[2] = {0.6f, 0.6f};
    MaterialPropertyBlock block;
    block.SetVectorArray("_ParticlesPos", pos, 2);
    block.SetFloatArray("_ParticlesSize", size, 2);
    block.SetInt("_NumParticles", 2);
    r.SetPropertyBlock(block);
    Frames(1);
    Capture();
    for (Vec3 centre : {Vec3(-1.5f, 0, 0), Vec3(1.5f, 0, 0)}) {
        Color c = AtWorld(centre);
        EXPECT_LT(c.r, 0.3f) << "blob centre not covered";
        EXPECT_GT(c.b, 0.6f) << "the inside shows the fill colour";
    }
    // Between the blobs and well outside them the sheet lets the background through.
    for (Vec3 away : {Vec3(0, 2.5f, 0), Vec3(3.5f, -3, 0)}) {
        Color c = AtWorld(away);
        EXPECT_GT(Lum(c), 0.95f) << "coloured far from every blob";
    }
}

TEST(GameShaders, EveryContentShaderCompilesForGl33AndGles30) {
    AssetDatabase db(PR_CONTENT_DIR);
    std::vector<Shader*> shaders;
    ContentErrors errors;
    for (const AssetDatabase::File& f : db.Files())
        if (Asset* a = db.LoadFile(f, errors))
            if (auto* s = dynamic_cast<Shader*>(a)) shaders.push_back(s);
    EXPECT_TRUE(errors.empty());
    EXPECT_GE(shaders.size(), 6u);
    for (bool es : {false, true}) {
        render_test::GlContext context(64, 64, es);
        if (!context.ok()) GTEST_SKIP() << "no " << (es ? "GLES 3.0" : "GL 3.3") << " context here: " << context.error();
        std::string error;
        auto backend = MakeGlBackend(es, &error);
        ASSERT_TRUE(backend) << error;
        for (Shader* s : shaders) EXPECT_TRUE(backend->PrepareShader(*s, error)) << s->name() << ": " << error;
    }
}

}  // namespace
