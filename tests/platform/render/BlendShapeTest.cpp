/*
 * Turns blend shape weights into deformed meshes and compares them with the undeformed one. The
 * fixture builds one cylinder with two shapes and gives it to a skinned renderer as its shared
 * mesh. The tests then set weights, ask the renderer for its baked mesh and check that against the
 * base positions and deltas. The last test follows a weight into the frame's draw list.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/Log.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace platform;
using render_test::RenderTest;

namespace {

class BlendShapeTest : public RenderTest {
protected:
    SkinnedMeshRenderer* skinned = nullptr;
    Mesh* base = nullptr;
    void SetUp() override {
        RenderTest::SetUp();
        MeshBuilder::ShapeOptions o;
        o.size = {1, 2, 1};
        o.rows = 4;
        base = MakeMesh(MeshShape::Cylinder, o);
        // The order of these two calls fixes the indices used below: squeeze is 0 and swell is 1.
        MeshBuilder::AddSqueezeShape(*base);
        MeshBuilder::AddSwellShape(*base);
        skinned = &world.CreateObject("Can").AddComponent<SkinnedMeshRenderer>();
        skinned->SetSharedMesh(base);
    }
};

TEST_F(BlendShapeTest, WeightMovesVerticesThatFractionOfTheShape) {
    ASSERT_EQ(skinned->blendShapeCount(), 2);
    EXPECT_EQ(skinned->GetBlendShapeIndex("squeeze"), 0);
    EXPECT_EQ(skinned->GetBlendShapeIndex("swell"), 1);
    EXPECT_EQ(skinned->bakedMesh(), base);  // all weights 0: the shared mesh itself
    for (float w : {25.0f, 50.0f, 100.0f}) {
        skinned->SetBlendShapeWeight(0, w);
        EXPECT_FLOAT_EQ(skinned->GetBlendShapeWeight(0), w);
        const Mesh* d = skinned->bakedMesh();
        ASSERT_NE(d, base);
        ASSERT_EQ(d->vertices.size(), base->vertices.size());
        for (size_t i = 0; i < base->vertices.size(); ++i) {
            // The weight is a percentage: at 25 a vertex moves by a quarter of its delta, at 100
            // by all of it.
            Vec3 expect = base->vertices[i].position + base->blendShapes[0].positionDeltas[i] * (w / 100);
            ASSERT_TRUE(math::Approximately(d->vertices[i].position, expect)) << i;
        }
    }
    // The shared mesh is untouched.
    EXPECT_NEAR(base->bounds().size().x, 1.0f, 1e-3f);
}

TEST_F(BlendShapeTest, SqueezePinchesTheMiddleAndSwellGrows) {
    skinned->SetBlendShapeWeight(0, 100);
    const Mesh* sq = skinned->bakedMesh();
    // The middle ring of the side is pulled in; the ends keep their width.
    float midR = 0, endR = 0;
    for (const MeshVertex& v : sq->vertices) {
        float r = std::hypot(v.position.x, v.position.z);
        if (std::abs(v.position.y) < 1e-3f) midR = std::max(midR, r);
        else endR = std::max(endR, r);
    }
    // The can is 1 wide, so its radius is 0.5, and a full squeeze leaves 0.55 of that: 0.275.
    EXPECT_NEAR(midR, 0.5f * 0.55f, 1e-3f);
    EXPECT_NEAR(endR, 0.5f, 1e-3f);
    EXPECT_LT(sq->bounds().size().y, 2.0f);
    skinned->SetBlendShapeWeight(0, 0);
    skinned->SetBlendShapeWeight(1, 100);
    const Mesh* sw = skinned->bakedMesh();
    EXPECT_GT(sw->bounds().size().x, 1.2f);
    EXPECT_GT(sw->bounds().size().y, 2.0f);
    // Two shapes add: half of each.
    skinned->SetBlendShapeWeight(0, 50);
    skinned->SetBlendShapeWeight(1, 50);
    const Mesh* both = skinned->bakedMesh();
    size_t i = 7;
    // Both deltas are added to the base position, so neither shape works on the result of the
    // other.
    Vec3 expect = base->vertices[i].position + base->blendShapes[0].positionDeltas[i] * 0.5f +
                  base->blendShapes[1].positionDeltas[i] * 0.5f;
    EXPECT_TRUE(math::Approximately(both->vertices[i].position, expect));
}

TEST_F(BlendShapeTest, WeightsStayWithinZeroToHundred) {
    skinned->SetBlendShapeWeight(1, 140);
    EXPECT_FLOAT_EQ(skinned->GetBlendShapeWeight(1), 100);
    skinned->SetBlendShapeWeight(1, -5);
    EXPECT_FLOAT_EQ(skinned->GetBlendShapeWeight(1), 0);
}

TEST_F(BlendShapeTest, BadIndexIsLoggedAndIgnored) {
    skinned->SetBlendShapeWeight(5, 50);
    EXPECT_TRUE(Log::Contains("blend shape index 5 is out of range (2 shapes)"));
    // Reading a bad index gives 0, and since no weight changed the shared mesh is still the one in
    // use.
    EXPECT_FLOAT_EQ(skinned->GetBlendShapeWeight(-1), 0);
    EXPECT_EQ(skinned->bakedMesh(), base);
}

TEST_F(BlendShapeTest, ChangedWeightIsDrawn) {
    skinned->SetSharedMaterial(MakeMaterial());
    // Five units back from the can at the origin, which keeps it in view; a culled can would leave
    // the list empty.
    camera->transform().SetPosition({0, 0, -5});
    skinned->SetBlendShapeWeight(0, 50);
    Frames(1);
    const DrawList& dl = renderer->lastDrawList();
    ASSERT_EQ(dl.items.size(), 1u);
    EXPECT_EQ(dl.items[0].mesh, skinned->bakedMesh());
    EXPECT_NE(dl.items[0].mesh, base);
}

}  // namespace
