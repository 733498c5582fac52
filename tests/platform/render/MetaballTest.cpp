// A blob-summing (metaball) shader: read from content, fed by a renderer's property block, its blobs carried in the
// draw list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

namespace {

// Adds a content folder of its own to the render fixture, and helpers that build a blob feed and
// find the resulting draw item and blob set in the last draw list.
class MetaballTest : public render_test::RenderTest {
protected:
    std::filesystem::path root;
    void SetUp() override {
        RenderTest::SetUp();
        // The test's name is part of the path, so different tests do not share a folder. Whatever
        // an earlier run left there is removed before the folder is made.
        root = std::filesystem::temp_directory_path() /
               ("render_metaball_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets");
    }
    void TearDown() override {
        std::filesystem::remove_all(root);
        RenderTest::TearDown();
    }

    // What the runner's feed hands over: full-size arrays and a live count that may exceed what they hold.
    static MaterialPropertyBlock Feed(int slots, int count) {
        // The arrays are sized by slots, while count is passed on as it is, so a test can ask for
        // more blobs than there are.
        std::vector<Vec4> pos(static_cast<size_t>(slots));
        std::vector<float> size(static_cast<size_t>(slots));
        for (int i = 0; i < slots; ++i) {
            pos[size_t(i)] = Vec4(0.1f * float(i), 0.2f, 5.0f, 0);
            size[size_t(i)] = 0.5f + 0.01f * float(i);
        }
        MaterialPropertyBlock b;
        b.SetVectorArray("_ParticlesPos", pos.data(), pos.size());
        b.SetFloatArray("_ParticlesSize", size.data(), size.size());
        b.SetInt("_NumParticles", count);
        return b;
    }
    // Returns the first blob-summing item in draw order, or null if there is none. With several
    // sheets in the world the others are not seen.
    const DrawItem* MetaballItem() const {
        for (const DrawItem& d : renderer->lastDrawList().items)
            if (d.shader && d.shader->sumsBlobs()) return &d;
        return nullptr;
    }
    // The item's metaballs value is an index into the list's sets. at() throws when it is out of
    // range, which includes a negative value turned into size_t. Look the set up again after each
    // frame, as the tests do.
    const MetaballSet& SetOf(const DrawItem& d) const {
        return renderer->lastDrawList().metaballs.at(size_t(d.metaballs));
    }
};

TEST_F(MetaballTest, ContentMaterialDrawsTheBlockBlobs) {
    std::filesystem::create_directories(root / "shaders");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the database reads them.
    std::ofstream(root / "shaders" / "Blobby.frag") << "void main() { fragColor = vColor; }\n";
    // The blobs entry names the same properties that Feed sets. Each feeds entry says which
    // instance value a property fills, as checked on params and color2 below.
    std::ofstream(root / "shaders" / "Blobby.json") << R"({"blended": true, "doubleSided": true,
        "properties": [{"name": "_Threshold", "type": "float", "default": 1, "feeds": "param"},
                       {"name": "_Fill_Color", "type": "color", "feeds": "color2"}],
        "blobs": {"positions": "_ParticlesPos", "sizes": "_ParticlesSize", "count": "_NumParticles"}})";
    std::ofstream(root / "assets" / "Goo.json") << R"({"class": "Material", "fields": {"shader": "Blobby",
        "color": [0.2, 0.6, 1, 1], "floats": [{"name": "_Threshold", "value": 1.5}],
        "colors": [{"name": "_Fill_Color", "value": [0, 0, 1, 1]}]}})";
    AssetDatabase db(root);
    Material* goo = db.Load<Material>("Goo");
    ASSERT_NE(goo, nullptr);
    EXPECT_EQ(goo->shader().name(), "Blobby");
    EXPECT_TRUE(goo->shader().sumsBlobs());

    MeshRenderer* sheet = MakeRenderer(MakeMesh(MeshShape::Quad), goo, {0, 0, 5});
    sheet->SetPropertyBlock(Feed(256, 3));
    Frames(1);
    const DrawItem* d = MetaballItem();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->blend);
    EXPECT_FALSE(d->depthWrite);
    EXPECT_EQ(d->pass, DrawPass::Transparent);
    const MetaballSet& set = SetOf(*d);
    // Stops here unless three blobs are present, because the next line reads index 2.
    ASSERT_EQ(set.count, 3);
    // Slot 2 of the feed is x = 0.1 * 2 = 0.2 and size = 0.5 + 0.01 * 2 = 0.52. The size takes the
    // place of the 0 that the feed puts in w.
    EXPECT_EQ(set.blobs[2], Vec4(0.2f, 0.2f, 5.0f, 0.52f));  // xyz from the positions, w the size
    const InstanceData& inst = renderer->lastDrawList().instances[d->firstInstance];
    // The material's own 1.5 wins over the shader's default of 1.
    EXPECT_FLOAT_EQ(inst.params.x, 1.5f);
    EXPECT_EQ(inst.color, Vec4(0.2f, 0.6f, 1, 1));
    EXPECT_EQ(inst.color2, Vec4(0, 0, 1, 1));

    // A new feed replaces the blobs next frame; a removed block leaves none.
    sheet->SetPropertyBlock(Feed(256, 1));
    Frames(1);
    ASSERT_NE(MetaballItem(), nullptr);
    EXPECT_EQ(SetOf(*MetaballItem()).count, 1);
    sheet->ClearPropertyBlock();
    Frames(1);
    // The sheet is still drawn without its block, with an empty set.
    ASSERT_NE(MetaballItem(), nullptr);
    EXPECT_EQ(SetOf(*MetaballItem()).count, 0);
}

TEST_F(MetaballTest, BlobCountIsCappedByTheShaderAndTheArrays) {
    // The expected count is the smallest of the asked count, the slots and kMaxMetaballs. The log
    // entry is due only when the shader's limit drops blobs that the arrays do hold: 300 is first
    // cut to 256 and then to 32, while 10 of 4 slots gives 4 in silence.
    struct Case {
        int slots, count, expected;
        bool logs;
    } cases[] = {
        {256, 300, kMaxMetaballs, true},  // the feed's live count runs past its 256 slots
        {256, 0, 0, false},
        {4, 10, 4, false},  // never read past the arrays
        {256, kMaxMetaballs, kMaxMetaballs, false},
    };
    Material* goo = MakeMaterial(render_test::GooShader());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, count " << c.count);
        // A message from the case before would otherwise count for this one.
        Log::ClearCapture();
        MeshRenderer* sheet = MakeRenderer(MakeMesh(MeshShape::Quad), goo, {0, 0, 5});
        sheet->SetPropertyBlock(Feed(c.slots, c.count));
        Frames(1);
        ASSERT_NE(MetaballItem(), nullptr);
        EXPECT_EQ(SetOf(*MetaballItem()).count, c.expected);
        EXPECT_EQ(Log::Contains("the metaball shader draws 32 of 256 particles on \"obj\""), c.logs);
        // MetaballItem returns the first sheet it finds, so the old one has to be gone before the
        // next case.
        world.DestroyImmediate(sheet->sceneObject());
    }
}

TEST_F(MetaballTest, SheetsOfOneMaterialKeepTheirOwnBlobs) {
    Material* goo = MakeMaterial(render_test::GooShader());
    Mesh* quad = MakeMesh(MeshShape::Quad);
    // The sheet at z = 5 carries 2 blobs and the farther one at z = 6 carries 5, so the order of
    // the counts shows the order of drawing.
    MakeRenderer(quad, goo, {-1, 0, 5})->SetPropertyBlock(Feed(8, 2));
    MakeRenderer(quad, goo, {1, 0, 6})->SetPropertyBlock(Feed(8, 5));
    Frames(1);
    std::vector<int> counts;
    for (const DrawItem& d : renderer->lastDrawList().items)
        if (d.shader && d.shader->sumsBlobs()) {
            // Sheets with the same mesh and material must not be merged into one instanced item,
            // since an item points to a single blob set.
            EXPECT_EQ(d.instanceCount, 1u);
            counts.push_back(SetOf(d).count);
        }
    EXPECT_EQ(counts, (std::vector<int>{5, 2}));  // see-through: farthest first
}

TEST_F(MetaballTest, ParticleEffectWithTheMaterialDrawsOneSheetFacingTheCamera) {
    SceneObject& o = world.CreateObject("Goo");
    o.transform().SetPosition({0, 0, 6});
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.randomSeed = 3;
    ps.SetSharedMaterial(MakeMaterial(render_test::GooShader(), {1, 0, 0, 1}));
    ps.Emit(5);
    // The blobs come from this block. Emit above only gives the system live particles.
    ps.SetPropertyBlock(Feed(256, 5));
    Frames(1);
    const DrawList& list = renderer->lastDrawList();
    // Ordinary particles are drawn as billboards in the Dynamic pass, so the sheet has to replace
    // them and not be added to them.
    for (const DrawItem& d : list.items) EXPECT_NE(d.pass, DrawPass::Dynamic) << "billboards drawn as well";
    const DrawItem* d = MetaballItem();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(SetOf(*d).count, 5);
    // Columns of the matrix are the sheet's axes in the world: m[2] is its local Z and m[0] its
    // local X.
    const Mat4& m = list.instances[d->firstInstance].model;
    // The quad's normal (-Z) points back at the camera looking along +Z.
    EXPECT_GT(glm::dot(Vec3(m[2]), Vec3(0, 0, 1)), 0.99f);
    // A zero X axis would mean a sheet with no width.
    EXPECT_GT(glm::length(Vec3(m[0])), 0.0f);
}

}  // namespace
