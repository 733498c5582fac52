// The writer places a whole element's vertices at once: every point lands exactly where the transform puts it
// point by point, for every kind of transform, with points the camera cannot show culling the element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/canvas/UiMeshWriter.h"

using namespace platform;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Glyph-like quads in local units, one of them degenerate, one far out, then a row of small ones (a line of text):
// the pages of the first four make three runs, the row joins the last.
constexpr int kQuads = 44;
std::vector<UiVertex> Quads() {
    std::vector<UiVertex> v;
    std::vector<Vec4> boxes = {{-0.3f, -0.2f, 0.41f, 0.77f}, {1.1f, -0.05f, 1.9f, 0.6f}, {2, 2, 2, 2}, {-40, 10, 35, 90}};
    for (int k = 0; boxes.size() < kQuads; ++k)
        boxes.push_back({-7.3f + k * 0.731f, -1.17f + k * 0.013f, -6.9f + k * 0.737f, 0.83f - k * 0.011f});
    for (const Vec4& b : boxes) {
        const Color c{0.9f, 0.5f, 0.25f, 0.75f}, o{0.1f, 0.2f, 0.3f, 1};
        v.push_back({{b.x, b.y}, {0.1f, 0.2f}, c, o});
        v.push_back({{b.x, b.w}, {0.1f, 0.3f}, c, o});
        v.push_back({{b.z, b.w}, {0.4f, 0.3f}, c, o});
        v.push_back({{b.z, b.y}, {0.4f, 0.2f}, c, o});
    }
    return v;
}

UiVertexTransform Projected(float nearClip) {
    // A camera a few units back looking along +z, the element tilted away from it.
    const Mat4 proj = glm::perspective(glm::radians(60.0f), 9.0f / 16.0f, 0.3f, 500.0f);
    const Mat4 view = glm::lookAt(Vec3(0.3f, 1.7f, -6), Vec3(0, 0.5f, 10), Vec3(0, 1, 0));
    const Mat4 model = glm::translate(Mat4(1.0f), Vec3(-0.4f, 0.8f, 3)) *
                       glm::mat4_cast(glm::angleAxis(0.7f, glm::normalize(Vec3(1, 0.3f, 0)))) *
                       glm::scale(Mat4(1.0f), Vec3(0.013f, 0.017f, 1));
    UiVertexTransform xf;
    xf.mode = UiVertexTransform::Mode::Projected;
    xf.matrix = proj * view * model;
    const Vec3 forward = glm::normalize(Vec3(0, 0.5f, 10) - Vec3(0.3f, 1.7f, -6));
    xf.depth = {glm::dot(forward, Vec3(model[0])), glm::dot(forward, Vec3(model[1])), 0,
                glm::dot(forward, Vec3(model[3]) - Vec3(0.3f, 1.7f, -6))};
    xf.nearClip = nearClip;
    xf.screen = {1080, 1920};
    return xf;
}

// Whether the element was culled.
bool ExpectPlacedAsApplyPlacesThem(const UiVertexTransform& xf, Color multiply) {
    const std::vector<UiVertex> local = Quads();
    std::vector<int> pages(kQuads, 0);
    pages[2] = 1;
    UiGeometry g;
    UiMeshWriter w(g, xf, multiply);
    w.Quads(local.data(), pages.data(), kQuads);
    EXPECT_EQ(g.vertices.size(), local.size());
    if (g.vertices.size() != local.size()) return w.culled();
    bool culled = false;
    for (size_t i = 0; i < local.size(); ++i) {
        Vec2 s;
        if (!xf.Apply(local[i].position, s)) {
            culled = true;
            s = {0, 0};
        }
        const UiVertex& v = g.vertices[i];
        EXPECT_TRUE(SameBits(v.position.x, s.x) && SameBits(v.position.y, s.y)) << "vertex " << i;
        EXPECT_TRUE(SameBits(v.color.a, local[i].color.a * multiply.a)) << "vertex " << i;
        EXPECT_TRUE(SameBits(v.outline.r, local[i].outline.r * multiply.r)) << "vertex " << i;
        EXPECT_EQ(v.uv, local[i].uv);
    }
    EXPECT_EQ(w.culled(), culled);
    // Three runs of pages: three commands.
    EXPECT_EQ(g.commands.size(), 3u);
    if (g.commands.size() == 3) EXPECT_EQ(g.commands[2].indexCount, (kQuads - 3) * 6u);
    return culled;
}

TEST(UiMeshWriter, AffinePlacementIsThePointByPointOne) {
    UiVertexTransform xf;
    xf.mode = UiVertexTransform::Mode::Affine;
    xf.matrix = glm::translate(Mat4(1.0f), Vec3(540.25f, 960.5f, 0)) *
                glm::mat4_cast(glm::angleAxis(0.3f, Vec3(0, 0, 1))) * glm::scale(Mat4(1.0f), Vec3(1.37f, 0.93f, 1));
    EXPECT_FALSE(ExpectPlacedAsApplyPlacesThem(xf, Color::White()));
    EXPECT_FALSE(ExpectPlacedAsApplyPlacesThem(xf, Color(1, 1, 1, 0.4f)));
}

TEST(UiMeshWriter, ProjectedPlacementIsThePointByPointOneAndCullsWhatIsTooNear) {
    EXPECT_FALSE(ExpectPlacedAsApplyPlacesThem(Projected(0.3f), Color::White()));
    // A near plane between the big quad's nearest and farthest corners: the element is to be dropped, the rest
    // placed as before.
    const Vec4 d = Projected(0.3f).depth;
    const float nearest = d.w + std::min(d.x * -40, d.x * 35) + std::min(d.y * 10, d.y * 90);
    const float farthest = d.w + std::max(d.x * -40, d.x * 35) + std::max(d.y * 10, d.y * 90);
    ASSERT_LT(nearest + 0.1f, farthest);
    EXPECT_TRUE(ExpectPlacedAsApplyPlacesThem(Projected((nearest + farthest) * 0.5f), Color(0.5f, 1, 1, 1)));
}

TEST(UiMeshWriter, CustomProjectionPlacementIsThePointByPointOne) {
    const WorldToScreenFn project = [](const Vec3& w, Vec3& s) {
        if (w.z < -0.5f) return false;
        s = {w.x * 100 + 3, w.y * 90 - 7, 1 + w.z};
        return true;
    };
    UiVertexTransform xf;
    xf.mode = UiVertexTransform::Mode::Custom;
    xf.project = &project;
    xf.matrix = glm::mat4_cast(glm::angleAxis(0.4f, Vec3(0, 1, 0)));
    EXPECT_TRUE(ExpectPlacedAsApplyPlacesThem(xf, Color::White()));  // the big quad swings behind
}

}  // namespace
