// The game's effect components on the null renderer: the liquid in a flask and the paint brush.
#include <gtest/gtest.h>

#include "framework/LiquidVolume.h"
#include "framework/PaintSphere.h"
#include "platform/content/AssetDatabase.h"
#include "platform/render/RenderFixture.h"

using namespace platform;

namespace {

class EffectComponentsTest : public render_test::RenderTest {
protected:
    // The camera is placed after the base set-up, at the height of the flask and 30 units back, so
    // that the flask is in view.
    void SetUp() override {
        RenderTest::SetUp();
        camera->transform().SetPosition({0, 10, -30});
    }
};

TEST_F(EffectComponentsTest, LiquidKeepsItsLookWhileSwitchedOff) {
    AssetDatabase db(PR_CONTENT_DIR);
    Shader* liquidShader = db.Load<Shader>("Liquid");
    Shader* glass = db.Load<Shader>("Glass");
    ASSERT_TRUE(liquidShader && glass);
    Material* flask = MakeMaterial(*glass, {1, 1, 1, 0.3f});
    MeshRenderer* r = MakeRenderer(MakeMesh(MeshShape::Cylinder), MakeMaterial(), {0, 10, 0});
    LiquidVolume& l = r->sceneObject().AddComponent<LiquidVolume>();
    // Adding the component makes it the renderer's draw override, so the draw items below come
    // from the liquid and not from the renderer's own material.
    EXPECT_EQ(r->drawOverride(), &l);
    l.shader = liquidShader;
    l.level = 0.5f;
    l.liquidColor1 = {1, 0, 0, 1};
    l.liquidColor2 = {1, 1, 0, 1};
    l.flaskMaterial = flask;
    // The level of 0.5 and the red are frozen here; the 0.9 and the blue set next must not show
    // until the component is enabled again.
    l.SetEnabled(false);  // keeps the look just set
    l.level = 0.9f;
    l.liquidColor1 = {0, 0, 1, 1};
    Frames(1);
    const DrawList& dl = renderer->lastDrawList();
    // The liquid comes first and the transparent glass second, so the flask is blended over its
    // contents. The instance's params.x carries the fill level.
    ASSERT_EQ(dl.items.size(), 2u);
    EXPECT_EQ(dl.items[0].shader, liquidShader);
    EXPECT_EQ(dl.items[0].cull, CullMode::None);
    EXPECT_FLOAT_EQ(dl.instances[dl.items[0].firstInstance].params.x, 0.5f);
    EXPECT_EQ(dl.instances[dl.items[0].firstInstance].color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(dl.items[1].shader, glass);
    EXPECT_EQ(dl.items[1].pass, DrawPass::Transparent);
    EXPECT_EQ(dl.instances[dl.items[1].firstInstance].color, Vec4(1, 1, 1, 0.3f));
    l.SetEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(renderer->lastDrawList().instances[0].params.x, 0.9f);
    // Levels beyond the top fill the whole mesh.
    l.level = 1.3f;
    Frames(1);
    EXPECT_FLOAT_EQ(renderer->lastDrawList().instances[0].params.x, 1.0f);
    // Without a shader the liquid is not drawn; the flask still is.
    l.shader = nullptr;
    Frames(1);
    ASSERT_EQ(renderer->lastDrawList().items.size(), 1u);
    EXPECT_EQ(renderer->lastDrawList().items[0].shader, glass);
}

TEST_F(EffectComponentsTest, PaintSphereTintsItsTargetsOwnCopy) {
    Material* shared = MakeMaterial(Shader::Lit(), {1, 1, 1, 1});
    MeshRenderer* r = MakeRenderer(MakeMesh(MeshShape::Sphere), shared, {0, 0, 0});
    // The brush sits on an object of its own and reaches the sphere through its target reference.
    PaintSphere& p = world.CreateObject("Paint").AddComponent<PaintSphere>();
    p.target = Ref<RenderComponent>(r);
    p.color = {1, 0, 0, 1};
    Frames(1);
    EXPECT_EQ(r->sharedMaterial()->color(), Color(1, 0, 0, 1));
    // The tint went to a copy, so other users of the shared material stay white.
    EXPECT_EQ(shared->color(), Color::White());
    // The blend starts from the original white and not from the red painted before: half way from
    // (1, 1, 1) to (0, 0, 1) is (0.5, 0.5, 1), while red would have given (0.5, 0, 0.5).
    p.strength = 0.5f;
    p.color = {0, 0, 1, 1};
    Frames(1);
    EXPECT_EQ(r->sharedMaterial()->color(), Color(0.5f, 0.5f, 1, 1));
}

}  // namespace
