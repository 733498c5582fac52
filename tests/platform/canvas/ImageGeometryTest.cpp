/*
 * Checks the triangles an image writes for its fill, slicing, aspect and colour settings, without
 * running a frame. Tests adjust the fixture's one 200 by 100 image, have Build populate an empty
 * buffer from it, and read the vertices directly or through Measure, which reduces them to bounds,
 * area and winding. Positions are relative to a pivot in the middle of the rectangle, so the full
 * image spans (-100, -50) to (100, 50). Builds within a test share one atlas, which is where
 * expected texture coordinates are looked up.
 */
#include <cmath>

#include "CanvasFixture.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/UiAtlas.h"

namespace canvas_test {
namespace {

struct Extent {
    // Starts inside out so that the first vertex replaces both corners; with no vertices it stays
    // that way.
    Vec2 min{1e9f}, max{-1e9f};
    float area = 0;        // sum of triangle areas
    bool allCcw = true;    // every triangle counter-clockwise
};

Extent Measure(const UiGeometry& g) {
    Extent e;
    for (const auto& v : g.vertices) {
        e.min = glm::min(e.min, v.position);
        e.max = glm::max(e.max, v.position);
    }
    // Adding 2 to i, rather than taking 2 from the unsigned size, keeps an empty index list from
    // wrapping round.
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        Vec2 a = g.vertices[g.indices[i]].position, b = g.vertices[g.indices[i + 1]].position,
             c = g.vertices[g.indices[i + 2]].position;
        // Twice the signed area, positive when counter-clockwise with y up. For (0, 0), (-100,
        // -50), (0, -50) it is 5000, an area of 2500.
        float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // Absolute values keep a flipped triangle from cancelling another, and overlapping
        // triangles count twice, so a matching area also shows up overlaps that the bounds would
        // hide.
        e.area += std::abs(cross) * 0.5f;
        if (cross < 0) e.allCcw = false;
    }
    return e;
}

class ImageGeometryTest : public CanvasTest {
protected:
    Image* image = nullptr;
    UiAtlas atlas;
    void SetUp() override {
        CanvasTest::SetUp();
        SceneObject& canvas = MakeCanvas();
        image = &MakeRect("Image", canvas, {200, 100}).sceneObject().AddComponent<Image>();
    }
    UiGeometry Build() {
        UiGeometry g;
        UiMeshWriter w(g, UiVertexTransform{});  // local units, relative to the pivot
        UiPopulateContext ctx;
        ctx.atlas = &atlas;
        image->Populate(w, ctx);
        return g;
    }
};

struct RadialCase {
    int origin;
    bool clockwise;
    float fill;
    Vec2 min, max;
    float area;
    size_t vertices;
};

TEST_F(ImageGeometryTest, RadialFillSweepsFromItsOrigin) {
    using namespace fill_origin;
    // The sweep follows the rectangle's proportions, not true angles: an eighth from the bottom
    // reaches the corner (-100, -50), area 2500, where a true 45 degrees would stop at x = -50.
    // Vertices are the centre, the start, each corner passed and the end, so a quarter has 4 and
    // the whole has 7, its end falling on its start.
    const RadialCase cases[] = {
        {kRadialBottom, true, 0.25f, {-100, -50}, {0, 0}, 5000, 4},     // 6 o'clock towards 9
        {kRadialBottom, false, 0.25f, {0, -50}, {100, 0}, 5000, 4},     // towards 3
        {kRadialTop, true, 0.25f, {0, 0}, {100, 50}, 5000, 4},          // 12 towards 3
        {kRadialRight, true, 0.5f, {-100, -50}, {100, 0}, 10000, 5},    // lower half
        {kRadialLeft, false, 0.5f, {-100, -50}, {100, 0}, 10000, 5},    // lower half the other way
        {kRadialBottom, true, 0.125f, {-100, -50}, {0, 0}, 2500, 3},    // one triangle to the corner
        {kRadialBottom, true, 1.0f, {-100, -50}, {100, 50}, 20000, 7},  // whole
    };
    image->SetType(ImageType::Filled);
    image->SetFillMethod(FillMethod::Radial360);
    for (const RadialCase& c : cases) {
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.fill);
        UiGeometry g = Build();
        Extent e = Measure(g);
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " cw " << c.clockwise << " fill " << c.fill);
        EXPECT_EQ(g.vertices.size(), c.vertices);
        EXPECT_NEAR(e.min.x, c.min.x, 1e-3f);
        EXPECT_NEAR(e.min.y, c.min.y, 1e-3f);
        EXPECT_NEAR(e.max.x, c.max.x, 1e-3f);
        EXPECT_NEAR(e.max.y, c.max.y, 1e-3f);
        EXPECT_NEAR(e.area, c.area, 0.5f);
        // Must hold for both sweep directions, so the order of the vertices cannot simply follow
        // the sweep.
        EXPECT_TRUE(e.allCcw);
    }
    image->SetFillAmount(0);
    EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(ImageGeometryTest, LinearFillsCutTheQuadAndItsTexture) {
    image->SetType(ImageType::Filled);
    image->SetFillMethod(FillMethod::Horizontal);
    image->SetFillOrigin(fill_origin::kLeft);
    image->SetFillAmount(0.5f);
    Extent e = Measure(Build());
    EXPECT_EQ(e.min, Vec2(-100, -50));
    EXPECT_EQ(e.max, Vec2(0, 50));

    image->SetFillMethod(FillMethod::Vertical);
    image->SetFillOrigin(fill_origin::kTop);
    image->SetFillAmount(0.3f);
    UiGeometry g = Build();
    e = Measure(g);
    // Filling from the top leaves the upper edge in place and cuts from below: 0.3 of the height
    // of 100 keeps y from 20 to 50.
    EXPECT_NEAR(e.min.y, 50 - 30, 1e-3f);
    EXPECT_EQ(e.max.y, 50);
    EXPECT_NEAR(e.area, 200 * 30, 0.01f);
}

TEST_F(ImageGeometryTest, FillAmountStaysWithinZeroAndOne) {
    // NaN has to come out as 0; it compares false with everything, so a clamp made of plain
    // comparisons can let it through.
    const float in[] = {1.2f, -0.5f, 0.4f, NAN, INFINITY};
    const float out[] = {1.0f, 0.0f, 0.4f, 0.0f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        image->SetFillAmount(in[i]);
        EXPECT_EQ(image->fillAmount(), out[i]) << in[i];
    }
}

TEST_F(ImageGeometryTest, SlicedKeepsTheBorderUnstretched) {
    auto sprite = Sprite::FromShape("Panel", SpriteShape::RoundedRect, 64, 64, 16);
    // The shape is made with 16 but its border comes to 17, and the corner sizes below rest on
    // that.
    ASSERT_EQ(sprite->border(), Vec4(17));
    image->SetSprite(sprite.get());
    image->SetType(ImageType::Sliced);
    UiGeometry g = Build();
    // Nine quads of four vertices each, none shared between neighbours.
    ASSERT_EQ(g.vertices.size(), 9u * 4);
    // The bottom-left quad is 17 x 17 units and samples the sprite's 17-pixel corner.
    const auto& v = g.vertices;
    EXPECT_EQ(v[0].position, Vec2(-100, -50));
    EXPECT_EQ(v[2].position, Vec2(-100 + 17, -50 + 17));
    // Looked up after Build, because populating the image is what puts the sprite in this atlas.
    const AtlasRegion* r = atlas.Find(sprite->contentKey());
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(v[2].uv.x - v[0].uv.x, (r->uv.z - r->uv.x) * 17 / 64, 1e-6f);
    EXPECT_NEAR(Measure(g).area, 20000, 0.5f);

    // A rectangle smaller than both borders squeezes them.
    image->rectTransform().SetSizeDelta({20, 20});
    // Two borders of 17 need 34 units but only 20 are there, so each shrinks to 10 and the corner
    // quad runs from (-10, -10) to the pivot.
    g = Build();
    EXPECT_EQ(g.vertices[2].position, Vec2(0, 0));
    EXPECT_NEAR(Measure(g).area, 400, 0.01f);
}

TEST_F(ImageGeometryTest, PreserveAspectFitsTheSpriteAroundThePivot) {
    auto sprite = Sprite::FromShape("Coin", SpriteShape::Coin, 100, 50);
    image->SetSprite(sprite.get());
    image->SetPreserveAspect(true);
    image->rectTransform().SetSizeDelta({200, 200});
    // A 2:1 sprite in a 200 by 200 square is limited by its width, giving 200 by 100 centred on
    // the pivot.
    Extent e = Measure(Build());
    EXPECT_EQ(e.min, Vec2(-100, -50));
    EXPECT_EQ(e.max, Vec2(100, 50));
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform().rect().size, Vec2(100, 50));
}

TEST_F(ImageGeometryTest, PlainImageSamplesTheWhiteBlock) {
    image->SetColor({1, 0, 0, 0.5f});
    UiGeometry g = Build();
    ASSERT_EQ(g.vertices.size(), 4u);
    EXPECT_EQ(g.indices.size(), 6u);
    for (const auto& v : g.vertices) {
        // All four corners sample one point, so the colour on screen comes from the vertices
        // alone.
        EXPECT_EQ(v.uv, atlas.whiteUv());
        EXPECT_EQ(v.color, Color(1, 0, 0, 0.5f));
    }
    EXPECT_TRUE(Measure(g).allCcw);
}

}  // namespace
}  // namespace canvas_test
