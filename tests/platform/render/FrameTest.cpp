/*
 * Runs whole frames without a window and checks what would be drawn, through the renderer's last
 * draw list and its counts. A draw item is one call covering a run of instances, so an instance is
 * reached through its item's first index. The fixture sets up the camera; tests place objects in
 * front of it, run frames and read the list. Since the renderer keeps data between frames, some
 * tests change the world and compare its list with one from a new builder, which has nothing kept
 * and so serves as the reference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "RenderFixture.h"
#include "platform/core/Log.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderOverride.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Trail.h"

using namespace platform;
using render_test::RenderTest;

namespace {

class FrameTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Looking along +z and 15 degrees down, so objects at height 10 with a z somewhat above
        // -30 are in view, and those well below -30 are behind.
        camera->transform().SetPosition({0, 10, -30});
        camera->transform().SetEulerAngles({15, 0, 0});
    }
    // Counts draw calls, not objects: three cubes batched into one item add 1.
    int CountPass(DrawPass p) const {
        int n = 0;
        for (const DrawItem& d : renderer->lastDrawList().items) n += d.pass == p;
        return n;
    }
    // The renderer's last list is the one a builder made afresh draws now.
    bool SameAsFresh() {
        DrawList fresh;
        FrameBuilder builder;
        // World, camera, settings and frame number are those of the frame just drawn, so a
        // difference can only come from what the renderer kept. It holds only if nothing in the
        // world changed since that frame.
        builder.Build(world, *camera, *renderer, renderer->settings(), renderer->stats().frame, fresh);
        const DrawList& kept = renderer->lastDrawList();
        if (kept.items.size() != fresh.items.size() || kept.instances.size() != fresh.instances.size()) return false;
        // The sizes were compared first, so this cannot read past the end of the shorter array. It
        // compares bytes, which demands the very same floats, not just close ones.
        if (std::memcmp(kept.instances.data(), fresh.instances.data(), kept.instances.size() * sizeof(InstanceData)))
            return false;
        // Items are compared in place, so a different order of the same draws counts as a
        // difference.
        for (size_t k = 0; k < kept.items.size(); ++k) {
            const DrawItem &a = kept.items[k], &b = fresh.items[k];
            if (a.pass != b.pass || a.shader != b.shader || a.blend != b.blend || a.depthWrite != b.depthWrite ||
                a.cull != b.cull || a.mesh != b.mesh || a.sub.firstIndex != b.sub.firstIndex ||
                a.sub.indexCount != b.sub.indexCount || a.texture != b.texture || a.boundsMin != b.boundsMin ||
                a.boundsMax != b.boundsMax || a.instanceCount != b.instanceCount || a.metaballs != b.metaballs)
                return false;
        }
        return true;
    }
};

TEST_F(FrameTest, TwoThousandObjectsBatchIntoAFewDrawCalls) {
    // Low-poly shapes, as a level of that many objects needs to stay under 100k triangles.
    std::vector<Mesh*> shapes = {MakeMesh(MeshShape::Cube), MakeMesh(MeshShape::RoundedBox, {{1, 1, 1}, 1}),
                                 MakeMesh(MeshShape::Cylinder, {{1, 1, 1}, 8}), MakeMesh(MeshShape::Sphere, {{1, 1, 1}, 8})};
    std::vector<Material*> mats;
    // The five colours travel with the instances, so materials that differ only in colour do not
    // split a batch.
    for (int i = 0; i < 5; ++i) mats.push_back(MakeMaterial(Shader::Lit(), Color(0.2f * i, 0.5f, 1, 1)));
    for (int i = 0; i < 2000; ++i) {
        MeshRenderer* r = MakeRenderer(shapes[i % 4], mats[i % 5], {float(i % 40) - 20, 0, float(i / 40)});
        r->castShadows = i % 2 == 0;
        if (i % 7 == 0) r->material()->SetColor({1, 0, 0, 1});  // own copies batch too
    }
    Frames(1);
    // The four meshes share the lit shader, which gives four calls, and the shadows add the fifth.
    const RenderStats& s = renderer->stats();
    // One call per mesh for the lit objects, one for all blob shadows.
    EXPECT_EQ(s.drawCalls, 5);
    EXPECT_LE(s.triangles, 100000);
    // Makes sure the low counts come from batching and not from most of the objects being culled.
    EXPECT_GT(s.instances, 1000);
    EXPECT_EQ(CountPass(DrawPass::Shadow), 1);
}

// Headless nothing reads a drawn mesh's arrays: they go, while the draw list and its counts come out the same.
// A mesh that deforms by its blend shapes keeps its own.
TEST_F(FrameTest, HeadlessFramesLetMeshArraysGoAndCountTheSame) {
    Mesh ball;
    ball.shape = MeshShape::Sphere;
    ball.segments = 24;
    MakeRenderer(&ball, MakeMaterial(), {-1, 9, -25});  // near: drawn at full detail
    Mesh can;
    can.shape = MeshShape::Cylinder;
    can.standardBlendShapes = {"squeeze"};
    SceneObject& canObject = world.CreateObject("Can");
    canObject.transform().SetPosition({1, 9, -25});
    SkinnedMeshRenderer& skin = canObject.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(&can);
    skin.SetSharedMaterial(MakeMaterial());
    skin.SetBlendShapeWeight(0, 50);
    // Summed before the first frame, while both meshes still have their arrays.
    const int64_t expected = static_cast<int64_t>(ball.triangleCount() + can.triangleCount());
    // The first frame lets the ball's arrays go; the two after it have to draw the ball from the
    // counts and bounds that remain.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Frames(1);
        EXPECT_TRUE(ball.arraysReleased());
        EXPECT_FALSE(can.arraysReleased());
        EXPECT_EQ(renderer->stats().triangles, expected);
        int withBall = 0;
        for (const DrawItem& d : renderer->lastDrawList().items)
            if (d.mesh == &ball) {
                ++withBall;
                // The arrays are gone by now, so the index count and the bounds must still be
                // right without them.
                EXPECT_EQ(d.sub.indexCount, ball.indexCount());
                EXPECT_EQ(d.boundsMax, ball.bounds().max);
            }
        EXPECT_EQ(withBall, 1);
        // Deformed from the kept arrays every time the weight moves.
        skin.SetBlendShapeWeight(0, 50.0f + frame * 10);
        ASSERT_EQ(skin.bakedMesh()->vertices.size(), can.vertices.size());
    }
}

TEST_F(FrameTest, SmallOnScreenDrawsTheLowDetailMesh) {
    Mesh* ball = MakeMesh(MeshShape::Sphere);
    ASSERT_NE(ball->lowDetail(), nullptr);
    EXPECT_LT(ball->lowDetail()->triangleCount() * 2, ball->triangleCount());
    Material* m = MakeMaterial();
    MakeRenderer(ball, m, {0, 10, -20}, "near");  // 10 units away: large
    MakeRenderer(ball, m, {0, 10, 300}, "far");   // a few pixels
    Frames(1);
    std::vector<const Mesh*> drawn;
    for (const DrawItem& d : renderer->lastDrawList().items) drawn.push_back(d.mesh);
    // Both renderers share one material, so they would batch into a single item if they had picked
    // the same mesh. Two items mean two levels of detail.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), ball), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), ball->lowDetail()), drawn.end());
    // Meshes with blend shapes have none; a box has nothing to drop.
    Mesh* can = MakeMesh(MeshShape::Cylinder);
    MeshBuilder::AddSqueezeShape(*can);
    EXPECT_EQ(can->lowDetail(), nullptr);
    EXPECT_EQ(MakeMesh(MeshShape::Cube)->lowDetail(), nullptr);
}

TEST_F(FrameTest, MergedPiecesSwitchDetailByTheirNearestPiece) {
    // A stretch of scenery: balls a unit wide every 10 units over 200 units, merged into one mesh. Its whole bounds
    // stay large on screen from anywhere; its balls are a few pixels wide from 200 units on.
    auto stretch = [&](bool merged) {
        // Owned through a pointer in the fixture's list, so the address returned stays valid when
        // that list grows.
        auto m = std::make_unique<Mesh>();
        for (int i = 0; i <= 20; ++i) {
            MeshPart p;
            p.shape = MeshShape::Sphere;
            p.position = {0, 0, 10.0f * float(i)};
            m->parts.push_back(p);
        }
        // The two meshes have the same 21 balls and differ only in this flag.
        m->merged = merged;
        meshes.push_back(std::move(m));
        return meshes.back().get();
    };
    Mesh* merged = stretch(true);
    Mesh* plain = stretch(false);
    ASSERT_NE(merged->lowDetail(), nullptr);
    // The size of a piece is the diagonal of its box: for a ball 1 wide that is the square root of
    // 1 + 1 + 1. The mesh that is not merged reports 0.
    EXPECT_NEAR(merged->pieceSize(), std::sqrt(3.0f), 1e-4f);
    EXPECT_EQ(plain->pieceSize(), 0);
    Material* m = MakeMaterial();
    MakeRenderer(merged, m, {0, 10, 200}, "far merged");
    MakeRenderer(plain, m, {0, 10, 200}, "far plain");
    // Starting under the camera: its nearest balls are large whatever its far end is.
    MakeRenderer(merged, m, {0, 10, -35}, "near merged");
    Frames(1);
    std::vector<const Mesh*> drawn;
    for (const DrawItem& d : renderer->lastDrawList().items)
        for (uint32_t i = 0; i < d.instanceCount; ++i) drawn.push_back(d.mesh);
    ASSERT_EQ(drawn.size(), 3u);
    // The far merged mesh, whose nearest ball is 230 units away, drops to low detail and the near
    // one keeps full detail. The plain one is just as far, but it is judged by its whole length of
    // 200 units and stays at full detail.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), merged->lowDetail()), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), merged), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), plain), 1);
}

TEST_F(FrameTest, StatsKeepTheWorstFrame) {
    Mesh* cube = MakeMesh(MeshShape::Cube);
    Material* m = MakeMaterial();
    // Two empty frames first, so that the frame of the peak is 2 and cannot be mistaken for a
    // value that was never set.
    Frames(2);
    std::vector<MeshRenderer*> crowd;
    for (int i = 0; i < 3; ++i) crowd.push_back(MakeRenderer(cube, m, {float(i) * 2, 10, 0}));
    MakeRenderer(cube, MakeMaterial(Shader::Unlit()), {0, 12, 0});
    Frames(1);
    // The last frames are lighter than the third, so the peaks must hold while the current counts
    // fall.
    for (MeshRenderer* r : crowd) r->SetEnabled(false);
    Frames(2);
    const RenderStats& s = renderer->stats();
    // Only the unlit cube is left, with 12 triangles. At the peak there were four cubes, so 48, in
    // two calls: one for the lit ones and one for the unlit.
    EXPECT_EQ(s.triangles, 12);
    EXPECT_EQ(s.peakTriangles, 48);
    EXPECT_EQ(s.peakTrianglesFrame, 2);  // the third frame drawn
    EXPECT_EQ(s.peakSceneDrawCalls, 2);
    EXPECT_EQ(s.peakSceneDrawCallsFrame, 2);
    EXPECT_EQ(s.peakUiDrawCalls, 0);
}

TEST_F(FrameTest, ObjectsOutsideTheViewAreNotDrawn) {
    Mesh* cube = MakeMesh(MeshShape::Cube);
    Material* m = MakeMaterial();
    MeshRenderer* front = MakeRenderer(cube, m, {0, 10, 0});
    // The camera is at z -30, so this cube is behind it, while the next one is ahead but far to
    // the side.
    MeshRenderer* behind = MakeRenderer(cube, m, {0, 10, -60});
    MeshRenderer* farSide = MakeRenderer(cube, m, {500, 10, 0});
    MeshRenderer* off = MakeRenderer(cube, m, {0, 10, 0});
    // Two ways to be switched off inside the view: here the component, below the whole object.
    off->SetEnabled(false);
    MeshRenderer* inactive = MakeRenderer(cube, m, {0, 10, 0});
    inactive->sceneObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(renderer->stats().instances, 1);
    EXPECT_EQ(renderer->stats().triangles, 12);
    EXPECT_TRUE(front->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(farSide->isVisible());
}

// World bounds are kept between frames: each thing they depend on must still move them.
TEST_F(FrameTest, KeptWorldBoundsFollowTransformsMeshesAndSpriteSize) {
    Mesh* cube = MakeMesh(MeshShape::Cube);
    SceneObject& parent = world.CreateObject("Parent");
    MeshRenderer* r = MakeRenderer(cube, MakeMaterial(), {0, 10, 0});
    // The parent is still at the origin, so the cube stays at (0, 10, 0).
    r->transform().SetParent(&parent.transform());
    Frames(1);
    EXPECT_EQ(r->worldBounds().center(), Vec3(0, 10, 0));
    EXPECT_TRUE(r->isVisible());

    // Nothing on the cube's own transform changes here, so bounds that watched only that would
    // stay behind.
    parent.transform().SetPosition({0, 0, -1000});  // an ancestor moves it behind the camera
    Frames(1);
    EXPECT_EQ(r->worldBounds().center(), Vec3(0, 10, -1000));
    EXPECT_FALSE(r->isVisible());
    parent.transform().SetPosition({0, 0, 0});

    for (MeshVertex& v : cube->vertices) v.position *= 4.0f;  // edited in code
    // The vertices are written to directly, so the mesh has to be told. The check that follows
    // runs no frame in between: the bounds must be right as soon as they are asked for.
    cube->MarkChanged();
    EXPECT_EQ(r->worldBounds().size(), Vec3(4));
    r->mesh = MakeMesh(MeshShape::Cube, {{2, 1, 1}});
    EXPECT_EQ(r->worldBounds().size(), Vec3(2, 1, 1));

    SceneObject& zone = world.CreateObject("Zone");
    zone.transform().SetPosition({0, 10, 0});
    SpriteRenderer& s = zone.AddComponent<SpriteRenderer>();
    EXPECT_EQ(s.worldBounds().size(), Vec3(1, 1, 0));
    s.size = {3, 2};
    EXPECT_EQ(s.worldBounds().size(), Vec3(3, 2, 0));
    // Flipping mirrors the picture but must not turn the width negative or move the bounds.
    s.flipX = true;
    EXPECT_EQ(s.worldBounds().size(), Vec3(3, 2, 0));
}

// Renderers that stay put keep their bounds and sit in the view's tree: whatever moves one, turns it on or off, or
// brings it into the view must show in the next frame as a builder made afresh (testing every renderer) draws it.
TEST_F(FrameTest, StillRenderersFollowMovesSwitchesAndTheView) {
    Mesh* cube = MakeMesh(MeshShape::Cube);
    Material* m = MakeMaterial();
    // A field around the camera, most of it out of view, so that the tree has boxes to skip.
    std::vector<MeshRenderer*> field;
    // 13 by 13 cubes, 12 units apart, reaching from -72 to 72 on both axes.
    for (int x = -6; x <= 6; ++x)
        for (int z = -6; z <= 6; ++z)
            field.push_back(MakeRenderer(cube, m, {x * 12.0f, 10, z * 12.0f}));
    SceneObject& group = world.CreateObject("Group");
    MeshRenderer* child = MakeRenderer(cube, m, {0, 10, 20}, "child");
    child->transform().SetParent(&group.transform());
    MeshRenderer* behind = MakeRenderer(cube, m, {0, 10, -80}, "behind");
    SceneObject& zone = world.CreateObject("Zone");
    zone.transform().SetPosition({40, 10, 0});
    SpriteRenderer& sprite = zone.AddComponent<SpriteRenderer>();
    // The inner loop runs over z, so the index is 13 times the x step plus the z step: step 6 is x
    // = 0 and step 7 is z = 12.
    MeshRenderer* near = field[size_t(6 * 13 + 7)];  // (0, 10, 12): in view
    Frames(90);  // long enough for the tree to be built with everything in it
    ASSERT_TRUE(SameAsFresh());
    ASSERT_TRUE(near->isVisible());
    ASSERT_FALSE(behind->isVisible());
    // Remembered for the check after the loop that the changes altered the draws at all.
    const int instances = renderer->stats().instances;

    // The order matters, as each change starts from what the ones before it left: the cube
    // disabled here was moved into the view first. After "destroyed" the pointer near is dead and
    // must not be used by a later entry.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"moved into the view", [&] { behind->transform().SetPosition({0, 10, 5}); }},
        {"moved out of the view", [&] { near->transform().SetPosition({0, 10, -200}); }},
        {"its parent moved", [&] { group.transform().SetPosition({0, 0, -300}); }},
        {"disabled", [&] { behind->SetEnabled(false); }},
        {"enabled again", [&] { behind->SetEnabled(true); }},
        {"object switched off", [&] { field[3]->sceneObject().SetActive(false); }},
        {"object switched on", [&] { field[3]->sceneObject().SetActive(true); }},
        {"mesh swapped for a wider one", [&] { field[0]->mesh = MakeMesh(MeshShape::Cube, {{400, 1, 400}}); }},
        {"sprite grown into the view", [&] { sprite.size = {90, 2}; }},
        {"destroyed", [&] { world.Destroy(near->sceneObject()); }},
        {"added", [&] { MakeRenderer(cube, m, {2, 10, 8}, "late"); }},
        {"camera turned round", [&] { camera->transform().SetEulerAngles({15, 180, 0}); }},
        {"camera moved", [&] { camera->transform().SetPosition({60, 10, 60}); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // The first frame shows whether the change was noticed at once, the others whether the
        // list stays right while the renderer goes from moving back to still.
        for (int frame = 0; frame < 12; ++frame) {
            Frames(1);
            EXPECT_TRUE(SameAsFresh()) << "after: " << what << ", frame " << frame;
        }
    }
    // The changes reached the draws at all.
    EXPECT_NE(renderer->stats().instances, instances);

    // What moved settles back into the tree (built again on the way) and leaves it when it moves again.
    for (int frame = 0; frame < 200; ++frame) {
        // An assert, so that a mismatch stops the test instead of failing again in each of the
        // frames left.
        Frames(1);
        ASSERT_TRUE(SameAsFresh()) << "settling, frame " << frame;
    }
    camera->transform().SetPosition({0, 10, -30});
    camera->transform().SetEulerAngles({15, 0, 0});
    // This cube has stood at z 5 long enough to count as still. With the camera back at its first
    // pose, z -80 is behind it again, so an old box left in the tree would show up as a wrong
    // draw.
    behind->transform().SetPosition({0, 10, -80});
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1);
        EXPECT_TRUE(SameAsFresh()) << "moved out again, frame " << frame;
    }
    EXPECT_FALSE(behind->isVisible());
}

// The renderer's builder keeps what each renderer's materials gave from frame to frame: every change of a material,
// its shader, a property block, a slot or the mesh must show in the next frame exactly as a builder made afresh
// draws it.
TEST_F(FrameTest, KeptDrawsFollowEveryChangeOfMaterialsShadersBlocksAndMeshes) {
    auto sameAsFresh = [&] { return SameAsFresh(); };
    Shader own("Own", "void main() { fragColor = vColor; }\n");
    // The default of 0.25 is what a material with this shader feeds as its param until it sets
    // _Level itself.
    own.AddProperty({"_Level", Shader::PropertyType::Float, 0.25f, std::nullopt, Shader::Feed::Param});
    Mesh* cube = MakeMesh(MeshShape::Cube);
    Material* shared = MakeMaterial(render_test::LevelShader(), {1, 0, 0, 1});
    Material* other = MakeMaterial(Shader::Unlit(), {0, 0, 1, 1});
    Texture2D stripes(2, 2);
    MeshRenderer* a = MakeRenderer(cube, shared, {-2, 10, 0}, "a");
    MeshRenderer* b = MakeRenderer(cube, shared, {2, 10, 0}, "b");
    // The steps build on one another. "own copy" cuts a off from the shared material, and "slots"
    // gives that material back to b, so the later changes to shared, and to the shader it uses,
    // are seen through b. Taking "slots" out would leave those steps with nothing to draw them.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"shared colour", [&] { shared->SetColor({0, 1, 0, 1}); }},
        {"shared float", [&] { shared->SetFloat("_Level", 0.75f); }},
        {"own copy", [&] { a->material()->SetColor({1, 1, 0, 1}); }},
        {"copy's float", [&] { a->material()->SetFloat("_Level", 0.1f); }},
        {"slot", [&] { b->SetSharedMaterial(other); }},
        {"empty slot", [&] { b->SetSharedMaterial(nullptr); }},
        {"slots", [&] { b->SetSharedMaterials({shared, other}); }},
        {"block", [&] {
             MaterialPropertyBlock block;
             block.SetFloat("_Level", 0.6f);
             block.SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
             a->SetPropertyBlock(block);
         }},
        {"block again", [&] {
             // A second block right after the first catches a builder that notices only whether
             // there is a block and not that its values changed.
             MaterialPropertyBlock block;
             block.SetFloat("_Level", 0.9f);
             a->SetPropertyBlock(block);
         }},
        {"block cleared", [&] { a->ClearPropertyBlock(); }},
        {"block texture", [&] {
             MaterialPropertyBlock block;
             // The texture is set through the slot itself, not through a setter of the block, and
             // must reach the draw all the same.
             block.TextureSlotFor(ShaderProperty::kMainTex).texture = &stripes;
             a->SetPropertyBlock(block);
         }},
        {"shader", [&] { shared->SetShader(own); }},
        {"shader flag", [&] { own.SetBlended(true); }},
        {"shader property", [&] { own.AddProperty({"_Tint", Shader::PropertyType::Color, 0, Color(0, 1, 1, 1),
                                                   Shader::Feed::Color2}); }},
        {"see-through", [&] { shared->SetTransparent(true); }},
        {"both faces", [&] { shared->SetDoubleSided(true); }},
        {"texture", [&] { shared->SetMainTexture(&stripes); }},
        {"texture offset", [&] { shared->SetMainTextureOffset({0.5f, 0}); }},
        {"texture slot", [&] { shared->properties().TextureSlotFor(ShaderProperty::kMainTex).scale = {2, 2}; }},
        {"assigned", [&] { *shared = *other; }},
        {"mesh edited", [&] {
             // Doubles the positions in place: the mesh pointer stays the same, so only the mark
             // below tells that the contents are new.
             for (MeshVertex& v : cube->vertices) v.position *= 2.0f;
             cube->MarkChanged();
         }},
        {"mesh swapped", [&] { b->mesh = MakeMesh(MeshShape::Sphere); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // One frame only: a change that needs a second frame to show is a failure.
        Frames(1);
        EXPECT_TRUE(sameAsFresh()) << "after: " << what;
    }
    // And the changes reach the draws at all (a kept and a fresh list would also agree on a change nothing reads).
    shared->SetColor({0.25f, 0.5f, 0.75f, 1});
    Frames(1);
    bool found = false;
    for (const InstanceData& d : renderer->lastDrawList().instances) found |= d.color == Vec4(0.25f, 0.5f, 0.75f, 1);
    EXPECT_TRUE(found);
}

TEST_F(FrameTest, SeeThroughThingsDrawAfterOpaqueFarthestFirst) {
    Mesh* cube = MakeMesh(MeshShape::Cube);
    Material* glass = MakeMaterial(Shader::Unlit(), {1, 1, 1, 0.5f});
    glass->SetTransparent(true);
    Material* solid = MakeMaterial();
    // Made before the far one, so the order of creation would draw it first; far before near can
    // only come from sorting by depth.
    MakeRenderer(cube, glass, {0, 10, -20}, "near");
    MakeRenderer(cube, glass, {0, 10, 20}, "far");
    MakeRenderer(cube, solid, {0, 10, 0});
    Frames(1);
    const DrawList& dl = renderer->lastDrawList();
    ASSERT_EQ(dl.items.size(), 2u);  // the two see-through cubes are consecutive and same: one call
    // The solid cube was made last and still comes first, because its pass does.
    EXPECT_EQ(dl.items[0].pass, DrawPass::Opaque);
    EXPECT_EQ(dl.items[1].pass, DrawPass::Transparent);
    ASSERT_EQ(dl.items[1].instanceCount, 2u);
    // The fourth column of the model matrix is the position, so its z tells the two cubes apart:
    // 20 should come before -20.
    float z0 = dl.instances[dl.items[1].firstInstance].model[3].z;
    float z1 = dl.instances[dl.items[1].firstInstance + 1].model[3].z;
    EXPECT_GT(z0, z1);  // far first
}

TEST_F(FrameTest, ShaderPropertiesFeedTheirInstanceValues) {
    Mesh* quad = MakeMesh(MeshShape::Quad);
    Material* level = MakeMaterial(render_test::LevelShader());
    MeshRenderer* a = MakeRenderer(quad, level, {-2, 10, 0});
    MeshRenderer* b = MakeRenderer(quad, level, {2, 10, 0});
    // Gives a its own copy of the material, so the values set here do not reach the other two
    // quads.
    a->material()->SetFloat("_Level", 0.27f);
    a->material()->SetColor("_Tint", {0, 1, 0, 1});
    MakeRenderer(quad, level, {0, 10, 0});  // unset: the description's defaults
    Frames(1);
    const DrawList& dl = renderer->lastDrawList();
    // One call for all three quads, although one has a material of its own: the values that differ
    // sit in the instances.
    ASSERT_EQ(dl.items.size(), 1u);
    ASSERT_EQ(dl.items[0].instanceCount, 3u);
    EXPECT_EQ(dl.items[0].shader, &render_test::LevelShader());
    std::vector<std::pair<float, Vec4>> fed;
    for (uint32_t i = 0; i < 3; ++i) {
        const InstanceData& d = dl.instances[dl.items[0].firstInstance + i];
        // The level arrives in the x of the params and the tint in the second colour, as the
        // shader's description says they feed.
        fed.push_back({d.params.x, d.color2});
    }
    // The test does not count on the order within a batch. Sorted by level, the two quads with the
    // default 0.25 come first and the one with 0.27 last.
    std::sort(fed.begin(), fed.end(), [](auto& x, auto& y) { return x.first < y.first; });
    EXPECT_FLOAT_EQ(fed[0].first, 0.25f);
    EXPECT_EQ(fed[0].second, Vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(fed[1].first, 0.25f);
    EXPECT_FLOAT_EQ(fed[2].first, 0.27f);
    EXPECT_EQ(fed[2].second, Vec4(0, 1, 0, 1));
    // A property block overrides the material for one renderer.
    MaterialPropertyBlock block;
    block.SetFloat("_Level", 0.5f);
    // The block belongs to b alone; the material it shares with the third quad still has the
    // default.
    b->SetPropertyBlock(block);
    Frames(1);
    bool found = false;
    for (const InstanceData& d : renderer->lastDrawList().instances) found |= d.params.x == 0.5f;
    EXPECT_TRUE(found);
}

TEST_F(FrameTest, ScrollingMainTextureOffsetReachesTheInstance) {
    auto stripes = Texture2D::Generate(TextureGenerator::Stripes, 64, 8, Color::White(), Color(0.3f, 0.3f, 0.3f, 1));
    Material* band = MakeMaterial(Shader::Lit());
    band->SetMainTexture(stripes.get());
    MakeRenderer(MakeMesh(MeshShape::Plane), band, {0, 10, 0});
    // Set on the material after the renderer was given it, as a scrolling texture would be from
    // frame to frame.
    band->SetMainTextureOffset({-0.25f, 0});
    Frames(1);
    const DrawList& dl = renderer->lastDrawList();
    ASSERT_EQ(dl.items.size(), 1u);
    // The item holds the texture the renderer resolved, not the Texture2D itself, so the expected
    // value has to go through the same call.
    EXPECT_EQ(dl.items[0].texture, renderer->ResolveTexture(stripes.get()));
    // The offset sits in the last two parts of uvST, so its x is found in z.
    EXPECT_FLOAT_EQ(dl.instances[0].uvST.z, -0.25f);
}

// Draws its object's mesh as the level shader, then inside a slightly larger blended shell.
class ShellOverride : public RenderOverride {
    PR_COMPONENT(ShellOverride)
public:
    // Not owned, and read by Passes without a check, so it must be set before a frame is drawn.
    Material* shell = nullptr;
    void Passes(std::vector<OverridePass>& out) const override {
        OverridePass inner;
        inner.shader = &render_test::LevelShader();
        inner.color = {1, 0, 0, 1};
        inner.param = 0.5f;
        out.push_back(inner);
        OverridePass outer;
        outer.shader = &shell->shader();
        outer.color = shell->color();
        outer.blended = true;
        outer.inflate = 1.5f;
        out.push_back(outer);
        out.push_back(OverridePass{});  // no shader: skipped
    }
};

TEST_F(FrameTest, ARenderOverrideDrawsItsPassesInsteadOfTheMaterials) {
    MeshRenderer* r = MakeRenderer(MakeMesh(MeshShape::Cylinder), MakeMaterial(), {0, 10, 0});
    ShellOverride& o = r->sceneObject().AddComponent<ShellOverride>();
    o.shell = MakeMaterial(Shader::Unlit(), {1, 1, 1, 0.3f});
    // The renderer has to be pointed at the override; from then on the passes replace its
    // material.
    r->SetDrawOverride(&o);
    Frames(1);
    const DrawList& dl = renderer->lastDrawList();
    // Three passes were handed over, but the one without a shader draws nothing.
    ASSERT_EQ(dl.items.size(), 2u);
    EXPECT_EQ(dl.items[0].shader, &render_test::LevelShader());
    EXPECT_EQ(dl.items[0].pass, DrawPass::Opaque);
    EXPECT_EQ(dl.items[0].cull, CullMode::None);
    const InstanceData& inner = dl.instances[dl.items[0].firstInstance];
    EXPECT_FLOAT_EQ(inner.params.x, 0.5f);
    EXPECT_EQ(inner.color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(dl.items[1].shader, &Shader::Unlit());
    EXPECT_EQ(dl.items[1].pass, DrawPass::Transparent);
    EXPECT_TRUE(dl.items[1].blend);
    // Blended passes leave the depth buffer alone, so the shell does not hide what is drawn after
    // it.
    EXPECT_FALSE(dl.items[1].depthWrite);
    // The shell is scaled about the mesh's centre.
    EXPECT_NEAR(glm::length(Vec3(dl.instances[dl.items[1].firstInstance].model[0])), 1.5f, 1e-5f);
    // Gone with its component: the materials draw again.
    world.Destroy(o);
    // The component goes at the end of the first frame, so the second is the first one drawn
    // without it.
    Frames(2);
    ASSERT_EQ(renderer->lastDrawList().items.size(), 1u);
    EXPECT_EQ(renderer->lastDrawList().items[0].shader, &Shader::Lit());
}

TEST_F(FrameTest, OutlineDrawsForEnabledWidthOnly) {
    SceneObject& model = world.CreateObject("Ring");
    model.transform().SetPosition({0, 10, 0});
    Mesh* torus = MakeMesh(MeshShape::Torus);
    // The mesh is on a child of the object with the outline, so the outline has to look through
    // the children to find it.
    auto& r = world.CreateObject("Version1", &model.transform()).AddComponent<MeshRenderer>();
    r.mesh = torus;
    Outline& o = model.AddComponent<Outline>();
    o.outlineWidth = 7;
    o.outlineColor = {0, 1, 0, 1};
    Frames(1);
    EXPECT_EQ(CountPass(DrawPass::Outline), 1);
    o.outlineWidth = 0;
    Frames(1);
    EXPECT_EQ(CountPass(DrawPass::Outline), 0);
    // The width is put back so that the disabled component is the only reason left for drawing
    // nothing.
    o.outlineWidth = 7;
    o.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(CountPass(DrawPass::Outline), 0);
}

TEST_F(FrameTest, TrailGrowsBehindAMovingObjectAndAges) {
    SceneObject& ring = world.CreateObject("Ring");
    ring.transform().SetPosition({0, 10, 0});
    Trail& t = ring.AddComponent<Trail>();
    t.time = 0.5f;
    t.minVertexDistance = 0.1f;
    for (int i = 0; i < 20; ++i) {
        // Each step of 0.2 is longer than the smallest distance of 0.1, so a point is added
        // whenever the ring has moved.
        ring.transform().SetPosition({i * 0.2f, 10, 0});
        Frames(1);
    }
    EXPECT_GE(t.positionCount(), 19);
    // The newest point comes last: after 20 frames the ring is at 19 * 0.2 = 3.8.
    EXPECT_TRUE(math::Approximately(t.GetPosition(t.positionCount() - 1), Vec3(3.8f, 10, 0)));
    EXPECT_EQ(CountPass(DrawPass::Dynamic), 1);
    // Standing still: old points fall off after `time`.
    Frames(40);
    // At most one point may be left once the ring has stood still for longer than the trail's
    // time.
    EXPECT_LE(t.positionCount(), 1);
    t.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(CountPass(DrawPass::Dynamic), 0);
}

TEST_F(FrameTest, SpriteUsesItsTextureAndTint) {
    auto ring = Texture2D::Generate(TextureGenerator::Ring, 64, 64, Color::White(), Color::White());
    Material* arc = MakeMaterial(render_test::LevelShader());
    arc->SetTransparent(true);
    arc->SetFloat("_Level", 360);
    SceneObject& zone = world.CreateObject("Zone");
    zone.transform().SetPosition({0, 10, 0});
    SpriteRenderer& s = zone.AddComponent<SpriteRenderer>();
    s.sprite = ring.get();
    s.color = {0, 1, 0, 1};
    s.size = {3, 3};
    s.SetSharedMaterial(arc);
    // Changes the sprite's own copy and not the shared material, which keeps 360; the 90 found in
    // the instance below shows that the copy is the one drawn.
    s.material()->SetFloat("_Level", 90);
    Frames(1);
    const DrawList& dl = renderer->lastDrawList();
    ASSERT_EQ(dl.items.size(), 1u);
    EXPECT_EQ(dl.items[0].shader, &render_test::LevelShader());
    EXPECT_EQ(dl.items[0].texture, renderer->ResolveTexture(ring.get()));
    EXPECT_FLOAT_EQ(dl.instances[0].params.x, 90);
    // The tint comes from the sprite's own colour.
    EXPECT_EQ(dl.instances[0].color, Vec4(0, 1, 0, 1));
    // The size is part of the model matrix: its first column is as long as the sprite is wide.
    EXPECT_NEAR(glm::length(Vec3(dl.instances[0].model[0])), 3, 1e-5f);
}

TEST_F(FrameTest, UiIsCountedForOneFrame) {
    UiBatch b;
    b.vertices = {{{0, 0}, {0, 0}, Color::White()}, {{10, 0}, {1, 0}, Color::White()}, {{10, 10}, {1, 1}, Color::White()}};
    b.indices = {0, 1, 2};
    b.commands = {{0, 0, 3, false, {}}};
    renderer->SubmitUi(b);
    // The same batch again: each submission counts as a call of its own, so there are two.
    renderer->SubmitUi(b);
    Frames(1);
    EXPECT_EQ(renderer->stats().uiDrawCalls, 2);
    EXPECT_EQ(renderer->stats().drawCalls, 2);
    Frames(1);
    // What was submitted is used up by one frame; a UI that should stay has to be submitted again
    // for the next.
    EXPECT_EQ(renderer->stats().uiDrawCalls, 0);
}

struct GrabCounter {
    int calls = 0;
    Camera* last = nullptr;
    void OnGrab(Camera& c) {
        ++calls;
        last = &c;
    }
};

TEST_F(FrameTest, CameraFinishedCallbackOncePerFrameWithTheMainCamera) {
    GrabCounter g;
    Camera::OnEndCameraRendering.Subscribe(&g, &GrabCounter::OnGrab);
    Frames(3);
    // The event is shared by all cameras and outlives this test, while g is a local: left
    // subscribed, it would be called after it is gone.
    Camera::OnEndCameraRendering.Unsubscribe(&g, &GrabCounter::OnGrab);
    EXPECT_EQ(g.calls, 3);
    EXPECT_EQ(g.last, camera);
    // Nothing to read back headless.
    std::vector<uint8_t> px;
    // The read must report failure rather than hand back pixels that were not drawn.
    EXPECT_FALSE(renderer->ReadFramebuffer(0, 0, 10, 10, px));
    Texture2D dest(540, 960, 3, false);
    EXPECT_FALSE(dest.ReadPixels(*renderer, {0, 0, 540, 960}, 0, 0));
}

TEST_F(FrameTest, NoCameraDrawsOnlyTheUi) {
    camera->SetEnabled(false);
    MakeRenderer(MakeMesh(MeshShape::Cube), MakeMaterial(), {0, 10, 0});
    Frames(1);
    // The cube stands in front of the camera, so the camera being disabled is what keeps it from
    // being drawn.
    EXPECT_EQ(renderer->stats().drawCalls, 0);
    EXPECT_EQ(Renderer::Of(world), renderer);
}

}  // namespace
