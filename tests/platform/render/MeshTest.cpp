/*
 * Checks that meshes come out right whether they are generated from a shape, composed of parts or
 * copied, and that their arrays can be dropped and rebuilt. A Mesh described by its fields has no
 * usable arrays until EnsureBuilt runs, so the tests set fields first, build, and then read
 * vertices and indices. MeshBuilder::Make returns a mesh that is already filled. The release tests
 * take a MeshFacts snapshot, call ReleaseArrays, check what still answers, then call EnsureArrays
 * and compare the result with the snapshot.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/content/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

using namespace platform;

namespace {

struct ShapeCase {
    MeshShape shape;
    Vec3 size;
};

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

// Every generated shape: triangles face the way their normals do (clockwise seen from outside), normals are unit
// and point away from the centre, and the bounds are the asked size.
TEST_P(ShapeTest, FacesOutwardWithUnitNormalsAndAskedSize) {
    const ShapeCase& c = GetParam();
    MeshBuilder::ShapeOptions o;
    o.size = c.size;
    auto m = MeshBuilder::Make(c.shape, o);
    ASSERT_GT(m->triangleCount(), 0u);
    ASSERT_EQ(m->indices.size() % 3, 0u);
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        const MeshVertex& a = m->vertices[m->indices[i]];
        const MeshVertex& b = m->vertices[m->indices[i + 1]];
        const MeshVertex& d = m->vertices[m->indices[i + 2]];
        // The cross product depends on the corner order: (0,0,0), (0,1,0), (1,0,0) gives (0,0,-1).
        // The sum of the three corner normals stands for the outward direction, which also works
        // on curved shapes. A triangle with no area gives a zero vector and fails the strict
        // comparison.
        Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0) << "triangle " << i / 3;
    }
    for (const MeshVertex& v : m->vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // The inner side of a torus has normals that point towards the centre, and the flat shapes
        // do not enclose it, so these are left out. A vertex at the centre itself has no direction
        // to compare.
        if (c.shape != MeshShape::Plane && c.shape != MeshShape::Quad && c.shape != MeshShape::Torus &&
            glm::length(v.position) > 1e-3f) {
            EXPECT_GT(glm::dot(v.normal, v.position), -1e-4f);
        }
    }
    Vec3 size = m->bounds().size();
    // Flat axes are skipped: y of the plane, z of the quad, and any size of 0. Elsewhere the
    // bounds may differ by 2 percent of the asked size, so a side of 3 may be off by 0.06.
    for (int k = 0; k < 3; ++k)
        if (c.size[k] > 0 && !(c.shape == MeshShape::Plane && k == 1) && !(c.shape == MeshShape::Quad && k == 2)) {
            EXPECT_NEAR(size[k], c.size[k], c.size[k] * 0.02f) << "axis " << k;
        }
}

// The cube has a different size on each axis, so swapped axes would show in the bounds check.
INSTANTIATE_TEST_SUITE_P(AllShapes, ShapeTest,
                         testing::Values(ShapeCase{MeshShape::Cube, {1, 2, 3}}, ShapeCase{MeshShape::Sphere, {1, 1, 1}},
                                         ShapeCase{MeshShape::Cylinder, {1, 2, 1}},
                                         ShapeCase{MeshShape::Capsule, {1, 3, 1}},
                                         ShapeCase{MeshShape::Torus, {2, 0.6f, 2}},
                                         ShapeCase{MeshShape::Cone, {1, 1.5f, 1}},
                                         ShapeCase{MeshShape::Plane, {4, 0, 2}},
                                         ShapeCase{MeshShape::RoundedBox, {2, 1, 1}},
                                         ShapeCase{MeshShape::Quad, {2, 1, 0}}));

TEST(Mesh, ComposedModelKeepsPartsInTheirSubmeshesWithColours) {
    Mesh m;
    MeshPart body;
    body.shape = MeshShape::Cylinder;
    body.scale = {1, 2, 1};
    body.color = {1, 0, 0, 1};
    MeshPart cap;
    cap.shape = MeshShape::Sphere;
    cap.position = {0, 1.2f, 0};
    cap.scale = Vec3(0.5f);
    cap.color = {0, 0, 1, 1};
    cap.submesh = 1;
    // Copied after the body's fields are set, so the band is also a cylinder in the same submesh.
    // Only its scale and colour change.
    MeshPart band = body;
    band.scale = {1.1f, 0.2f, 1.1f};
    band.color = {0, 1, 0, 1};
    // The cap stands between two parts of submesh 0, so the build has to group by submesh and
    // cannot just append the parts in list order.
    m.parts = {body, cap, band};
    m.EnsureBuilt();
    ASSERT_EQ(m.subMeshCount(), 2);
    // Submesh 0 holds the body and the band (red and green), submesh 1 the blue cap, each contiguous.
    SubMesh s0 = m.subMesh(0), s1 = m.subMesh(1);
    EXPECT_EQ(s0.firstIndex, 0u);
    // Submesh 1 starts where submesh 0 ends, and together they cover the index array with no gap
    // or overlap.
    EXPECT_EQ(s1.firstIndex, s0.indexCount);
    EXPECT_EQ(s0.indexCount + s1.indexCount, m.indices.size());
    for (uint32_t i = s1.firstIndex; i < s1.firstIndex + s1.indexCount; ++i)
        EXPECT_EQ(m.vertices[m.indices[i]].color, Color(0, 0, 1, 1));
    bool red = false, green = false;
    for (uint32_t i = 0; i < s0.indexCount; ++i) {
        Color c = m.vertices[m.indices[i]].color;
        red |= c == Color(1, 0, 0, 1);
        green |= c == Color(0, 1, 0, 1);
        EXPECT_NE(c, Color(0, 0, 1, 1));
    }
    EXPECT_TRUE(red && green);
    // The cap reaches highest: its centre at 1.2 plus half of its 0.5 diameter is 1.45.
    EXPECT_NEAR(m.bounds().max.y, 1.45f, 1e-3f);
}

TEST(Mesh, MirroredPartStillFacesOutward) {
    Mesh m;
    MeshPart p;
    p.shape = MeshShape::Cube;
    // A negative scale on one axis turns the corner order of each triangle round. The build has to
    // turn it back, or the cube would face inward.
    p.scale = {-1, 1, 1};
    m.parts = {p};
    m.EnsureBuilt();
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                         &c = m.vertices[m.indices[i + 2]];
        // One corner's normal is enough here, since a cube face is flat.
        EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0);
    }
}

TEST(Mesh, UnknownStandardBlendShapeIsReported) {
    Mesh m;
    m.SetName("Can");
    m.shape = MeshShape::Cylinder;
    m.standardBlendShapes = {"squeeze", "wobble"};
    m.EnsureBuilt();
    // The unknown name is dropped and reported, and the build goes on with the known one, which
    // takes index 0.
    EXPECT_EQ(m.blendShapes.size(), 1u);
    EXPECT_EQ(m.BlendShapeIndex("squeeze"), 0);
    EXPECT_TRUE(Log::Contains("unknown blend shape \"wobble\""));
}

TEST(Mesh, SmoothNormalsAverageSplitCorners) {
    auto m = MeshBuilder::Make(MeshShape::Cube);
    // One smooth normal per vertex, in the same order as vertices, so both can be read with the
    // same index.
    const auto& sn = m->smoothNormals();
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        // A cube corner's three face normals average to the diagonal.
        Vec3 expect = glm::normalize(glm::sign(m->vertices[i].position));
        // Both vectors are of unit length, so a dot product of 1 means the same direction. A
        // corner at (0.5, -0.5, 0.5) expects (1, -1, 1) divided by the square root of 3.
        EXPECT_NEAR(glm::dot(sn[i], expect), 1.0f, 1e-4f);
    }
}

TEST(Mesh, CopyGetsItsOwnSerial) {
    auto m = MeshBuilder::Make(MeshShape::Cube);
    Mesh copy(*m);
    EXPECT_NE(copy.serial(), m->serial());
    EXPECT_EQ(copy.vertices.size(), m->vertices.size());
}


// What a drawn mesh still answers once its arrays are let go, and the arrays built again.
struct MeshFacts {
    // Held by value, so the snapshot outlives the release of the mesh's own arrays.
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    // The stored list, later compared by its size only; subs holds the ranges that are compared
    // one by one.
    std::vector<SubMesh> submeshes;
    Bounds bounds;
    size_t triangles = 0;
    int subMeshCount = 0;
    float pieceSize = 0;
    uint32_t version = 0;
    std::vector<SubMesh> subs;  // as subMesh(i) gives them
    // Call this while the arrays are present. On a released mesh the copied vertices and indices
    // would be empty.
    static MeshFacts Of(const Mesh& m) {
        MeshFacts f{m.vertices, m.indices, m.submeshes, m.bounds(), m.triangleCount(), m.subMeshCount(), m.pieceSize(),
                    m.version(), {}};
        for (int i = 0; i < m.subMeshCount(); ++i) f.subs.push_back(m.subMesh(i));
        return f;
    }
};

// Compares without tolerance, since a rebuild must give equal values. A failed ASSERT leaves only
// this helper, and the calling test carries on.
void ExpectSameArrays(const MeshFacts& a, const Mesh& m) {
    ASSERT_EQ(m.vertices.size(), a.vertices.size());
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        ASSERT_EQ(m.vertices[i].position, a.vertices[i].position) << i;
        ASSERT_EQ(m.vertices[i].normal, a.vertices[i].normal) << i;
        ASSERT_EQ(m.vertices[i].uv, a.vertices[i].uv) << i;
        ASSERT_EQ(m.vertices[i].color, a.vertices[i].color) << i;
    }
    EXPECT_EQ(m.indices, a.indices);
}

TEST(MeshArrays, AMeshBuiltFromItsFieldsLetsItsArraysGoAndBuildsThemAgainUnchanged) {
    // A shape, a composed model with two submeshes, and scenery of the shipped content (merged parts) with its
    // low-detail twin.
    Mesh sphere;
    sphere.shape = MeshShape::Sphere;
    sphere.segments = 24;
    Mesh model;
    MeshPart body, cap;
    body.shape = MeshShape::Cylinder;
    cap.shape = MeshShape::Sphere;
    cap.position = {0, 1, 0};
    cap.submesh = 1;
    model.parts = {body, cap};
    AssetDatabase db(PR_CONTENT_DIR);
    Mesh* scenery = db.Load<Mesh>("ArtScenery10_1");
    ASSERT_NE(scenery, nullptr);
    ASSERT_NE(scenery->lowDetail(), nullptr);
    // The pointers are const, so building, releasing and rebuilding all have to work on a const
    // mesh.
    for (const Mesh* m : std::vector<const Mesh*>{&sphere, &model, scenery, scenery->lowDetail()}) {
        SCOPED_TRACE(m->name().empty() ? std::to_string(m->vertexCount()) + " vertices" : m->name());
        m->EnsureBuilt();
        const MeshFacts before = MeshFacts::Of(*m);
        ASSERT_GT(before.triangles, 0u);
        m->ReleaseArrays();
        // Without this stop, a release that did nothing would let the rebuild checks below pass
        // for no reason.
        ASSERT_TRUE(m->arraysReleased());
        EXPECT_TRUE(m->vertices.empty());
        EXPECT_TRUE(m->indices.empty());
        // What the frame reads stays.
        EXPECT_EQ(m->vertexCount(), before.vertices.size());
        EXPECT_EQ(m->indexCount(), before.indices.size());
        EXPECT_EQ(m->triangleCount(), before.triangles);
        EXPECT_EQ(m->subMeshCount(), before.subMeshCount);
        for (int s = 0; s < before.subMeshCount; ++s) {
            EXPECT_EQ(m->subMesh(s).firstIndex, before.subs[s].firstIndex);
            EXPECT_EQ(m->subMesh(s).indexCount, before.subs[s].indexCount);
        }
        EXPECT_EQ(m->bounds().min, before.bounds.min);
        EXPECT_EQ(m->bounds().max, before.bounds.max);
        EXPECT_EQ(m->pieceSize(), before.pieceSize);
        // Read again: the same arrays, the same version (what is on the GPU still fits).
        m->EnsureArrays();
        EXPECT_FALSE(m->arraysReleased());
        ExpectSameArrays(before, *m);
        EXPECT_EQ(m->submeshes.size(), before.submeshes.size());
        EXPECT_EQ(m->version(), before.version);
        // Smooth normals can be asked for after the rebuild and again match the vertices in
        // number.
        EXPECT_EQ(m->smoothNormals().size(), before.vertices.size());
    }
    // A copy of a released mesh builds its own arrays, its low-detail twin too.
    const MeshFacts full = MeshFacts::Of(*scenery);
    scenery->ReleaseArrays();
    // Copied while the source has no arrays, so the copy must carry the fields needed to build its
    // own.
    Mesh copy(*scenery);
    copy.EnsureArrays();
    ExpectSameArrays(full, copy);
    ASSERT_NE(copy.lowDetail(), nullptr);
    // The twin is copied as well and not shared: a different object with the same number of
    // triangles.
    EXPECT_NE(copy.lowDetail(), scenery->lowDetail());
    EXPECT_EQ(copy.lowDetail()->triangleCount(), scenery->lowDetail()->triangleCount());
}

TEST(MeshArrays, MeshesWhoseArraysCannotBeMadeAgainKeepThem) {
    auto code = MeshBuilder::Make(MeshShape::Cube);  // made in code: nothing to build them again from
    Mesh edited;
    edited.shape = MeshShape::Cube;
    edited.EnsureBuilt();
    edited.vertices[0].position.y += 1;  // changed in code after its fields built it
    // Tells the mesh that its arrays no longer follow from its fields. A rebuild would lose the
    // moved vertex.
    edited.MarkChanged();
    Mesh bending;
    bending.shape = MeshShape::Cylinder;
    bending.standardBlendShapes = {"squeeze"};  // deformed from its arrays while drawn
    for (const Mesh* m : std::vector<const Mesh*>{code.get(), &edited, &bending}) {
        m->EnsureBuilt();
        const size_t n = m->vertices.size();
        // Releasing is only a request. For these three meshes it must leave the arrays in place.
        m->ReleaseArrays();
        EXPECT_FALSE(m->arraysReleased());
        EXPECT_EQ(m->vertices.size(), n);
    }
}

}  // namespace
