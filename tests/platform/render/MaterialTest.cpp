/*
 * Checks how materials are shared, copied and addressed by name, what the texture generators
 * paint, and how the renderer stores textures. Renderers begin with a shared material and get a
 * copy of their own only when material() or materials() is asked for, so the order of those calls
 * decides which object a later change reaches. The texture tests go through the renderer's texture
 * ids: ResolveTexture gives an id for a Texture2D, and TextureSize reads back what is held under
 * it. Tests on the MaterialTest fixture use its renderer and Make helpers, while the generator
 * test needs neither.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

using namespace platform;
using render_test::RenderTest;

namespace {

class MaterialTest : public RenderTest {};

TEST_F(MaterialTest, InstanceChangesLeaveTheAssetAndOtherRenderersAlone) {
    Material* shared = MakeMaterial(Shader::Lit(), {1, 0, 0, 1});
    Mesh* cube = MakeMesh(MeshShape::Cube);
    // Both renderers hold the same pointer, so a copy made for one must not show through the
    // other.
    MeshRenderer* a = MakeRenderer(cube, shared, {0, 0, 0});
    MeshRenderer* b = MakeRenderer(cube, shared, {1, 0, 0});
    EXPECT_FALSE(a->HasInstance());
    Material* inst = a->material();
    EXPECT_NE(inst, shared);
    EXPECT_TRUE(a->HasInstance());
    EXPECT_EQ(a->sharedMaterial(), inst);  // the slot now holds the copy
    EXPECT_EQ(a->material(), inst);        // made once
    inst->SetColor({0, 1, 0, 1});
    inst->SetFloat("_Fill_Rate", 0.7f);
    EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
    // The copy has its own property list: a name first set on it does not appear on the asset.
    EXPECT_FALSE(shared->HasProperty("_Fill_Rate"));
    EXPECT_EQ(b->sharedMaterial(), shared);
    // Changing the shared asset reaches every renderer still using it.
    b->sharedMaterial()->SetColor({0, 0, 1, 1});
    EXPECT_EQ(shared->color(), Color(0, 0, 1, 1));
    EXPECT_EQ(inst->color(), Color(0, 1, 0, 1));
    // Putting a material back in the slot drops the copy from it.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->HasInstance());
    EXPECT_EQ(inst->color(), Color(0, 1, 0, 1));  // the copy itself stays valid
}

TEST_F(MaterialTest, NamedPropertiesAndTextureOffsets) {
    Material m;
    m.SetColor("_Fill_Color", {0.2f, 0.4f, 0.6f, 1});
    m.SetFloat("_Fill_Rate", 1.35f);
    m.SetFloat("_Arc1", 360);
    m.SetInt("_NumParticles", 3);
    EXPECT_EQ(m.GetColor("_Fill_Color"), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Fill_Rate"), 1.35f);
    EXPECT_EQ(m.GetInt("_NumParticles"), 3);
    // "_BaseMap" is the main texture; "_MainTex" and "_BaseColor" are the same slots.
    m.SetTextureOffset("_BaseMap", {0.25f, 0});
    EXPECT_TRUE(math::Approximately(m.mainTextureOffset(), Vec2(0.25f, 0)));
    m.SetMainTextureOffset({-0.5f, 0});
    EXPECT_TRUE(math::Approximately(m.GetTextureOffset("_MainTex"), Vec2(-0.5f, 0)));
    m.SetColor("_BaseColor", {1, 1, 0, 1});
    EXPECT_EQ(m.color(), Color(1, 1, 0, 1));
    // A name that was never set reads as 0 instead of failing.
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0);
}

TEST_F(MaterialTest, MaterialsOfAllSlotsAreCopiedOnAsk) {
    Material* m0 = MakeMaterial();
    Material* m1 = MakeMaterial();
    MeshRenderer* r = MakeRenderer(MakeMesh(MeshShape::Cube), m0, {0, 0, 0});
    // The second argument is the slot. Filling slot 1 beside m0 in slot 0 makes the two entries
    // that materials() returns.
    r->SetSharedMaterial(m1, 1);
    std::vector<Material*> all = r->materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(all[0], m0);
    EXPECT_NE(all[1], m1);
    // The copies are put back in the slots, so the shared getter now returns them too.
    EXPECT_EQ(r->sharedMaterial(1), all[1]);
    // A renderer without any material gets a copy of the default.
    MeshRenderer* bare = MakeRenderer(MakeMesh(MeshShape::Cube), nullptr, {0, 0, 0});
    EXPECT_EQ(bare->material()->color(), Color::White());
    EXPECT_EQ(Material::Default().color(), Color::White());
}

TEST(Texture2D, GeneratorsMakeTheirPatterns) {
    auto stripes = Texture2D::Generate(TextureGenerator::Stripes, 64, 4, Color::White(), Color(0, 0, 0, 1), 4);
    // Period 16 px: the first quarter color1, the middle half color2.
    EXPECT_EQ(stripes->GetPixel(1, 0), Color::White());
    // Four repeats over 64 px give the period of 16. Pixel 8 lies in the middle half (4 to 11),
    // and pixel 24 is pixel 8 of the second period.
    EXPECT_EQ(stripes->GetPixel(8, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(stripes->GetPixel(24, 2), Color(0, 0, 0, 1));
    // Two cells across 8 px are 4 px each, so x = 5 is in cell 1. Cell (1, 0) takes the second
    // colour and cell (1, 1) the first again.
    auto checker = Texture2D::Generate(TextureGenerator::Checker, 8, 8, Color(1, 0, 0, 1), Color(0, 0, 1, 1), 2);
    EXPECT_EQ(checker->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(checker->GetPixel(5, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(checker->GetPixel(5, 5), Color(1, 0, 0, 1));
    auto disc = Texture2D::Generate(TextureGenerator::SoftDisc, 32, 32, Color::White(), Color::White());
    // Both colours are white, so only alpha draws the disc: near 1 in the middle, near 0 in the
    // corner.
    EXPECT_GT(disc->GetPixel(16, 16).a, 0.95f);
    EXPECT_LT(disc->GetPixel(0, 0).a, 0.01f);
    auto grad = Texture2D::Generate(TextureGenerator::Gradient, 2, 101, Color(0, 0, 0, 1), Color::White(), 1, true);
    // Row 50 of 101 is halfway between rows 0 and 100, so black to white gives 0.5.
    EXPECT_NEAR(grad->GetPixel(0, 50).r, 0.5f, 0.01f);
}

TEST_F(MaterialTest, TextureUploadFollowsApply) {
    Texture2D tex(4, 4, 4);
    TextureId id = renderer->ResolveTexture(&tex);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(renderer->ResolveTexture(&tex), id);
    tex.SetPixel(0, 0, Color(1, 0, 0, 1));
    tex.Apply();
    EXPECT_EQ(renderer->ResolveTexture(&tex), id);  // same size: updated in place
    int w = 0, h = 0, ch = 0;
    ASSERT_TRUE(renderer->TextureSize(id, w, h, &ch));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(ch, 4);
    // RGB textures go up as RGBA.
    Texture2D rgb(8, 2, 3);
    TextureId rid = renderer->ResolveTexture(&rgb);
    ASSERT_TRUE(renderer->TextureSize(rid, w, h, &ch));
    EXPECT_EQ(ch, 4);
}

TEST_F(MaterialTest, BadTextureRequestsAreRefused) {
    EXPECT_EQ(renderer->CreateTexture(0, 4, 4, nullptr, true), 0u);
    // Three channels are refused here, though a three-channel Texture2D can be resolved.
    EXPECT_EQ(renderer->CreateTexture(4, 4, 3, nullptr, true), 0u);
    EXPECT_TRUE(Log::Contains("bad texture 4x4 with 3 channels"));
    TextureId t = renderer->CreateTexture(4, 4, 1, nullptr, true);
    uint8_t px[4] = {1, 2, 3, 4};
    // A 2x2 block at (2, 2) ends exactly at the 4x4 edge. From (3, 3) it would end at 5 and is
    // refused whole.
    EXPECT_TRUE(renderer->UpdateTexture(t, 2, 2, 2, 2, px));
    EXPECT_FALSE(renderer->UpdateTexture(t, 3, 3, 2, 2, px));
    EXPECT_FALSE(renderer->UpdateTexture(999, 0, 0, 1, 1, px));
    renderer->DestroyTexture(t);
    int w, h;
    EXPECT_FALSE(renderer->TextureSize(t, w, h));
    // The white texture survives a destroy.
    TextureId white = renderer->WhiteTexture();
    renderer->DestroyTexture(white);
    EXPECT_TRUE(renderer->TextureSize(white, w, h));
}

}  // namespace
