#pragma once
#include <functional>

#include "platform/canvas/UiGeometry.h"
#include "platform/core/Math.h"

namespace platform {

class UiAtlas;
class FontLibrary;

// Projects a world point to the screen: pixels (origin bottom left) and depth in front of the camera in z.
// Returns false when the point cannot be shown: no camera to project with, or nearer than the camera's near plane.
using WorldToScreenFn = std::function<bool(const Vec3& world, Vec3& screen)>;

// How an element's local points reach the screen.
struct UiVertexTransform {
    enum class Mode {
        Identity,   // local units are pixels (tests, measuring)
        Affine,     // the x/y part of `matrix` (screen-space canvases: world = screen pixels)
        Projected,  // `matrix` to world, then `project` (world-space canvases)
    };
    Mode mode = Mode::Identity;
    Mat4 matrix{1.0f};
    const WorldToScreenFn* project = nullptr;

    // False when the point cannot be shown (behind the camera).
    bool Apply(Vec2 local, Vec2& screen) const;
};

// What a graphic may use while building its triangles.
struct UiPopulateContext {
    UiAtlas* atlas = nullptr;
    FontLibrary* fonts = nullptr;
    float pixelsPerUnit = 1.0f;  // screen pixels per local unit, for picking glyph picture sizes
};

// Writes one element's triangles into the frame geometry, transforming its local points on the way.
class UiMeshWriter {
public:
    UiMeshWriter(UiGeometry& out, const UiVertexTransform& xf, Color multiply = Color::White(), bool clip = false,
                 ScreenRect clipRect = {});

    uint32_t Vertex(Vec2 local, Vec2 uv, const Color& color);
    void Triangle(int page, uint32_t a, uint32_t b, uint32_t c);
    // Axis-aligned rectangle in local units with texture rectangle (u0, v0, u1, v1).
    void Quad(int page, Vec2 min, Vec2 max, Vec4 uv, const Color& color);

    // Some point could not be projected: the element should be dropped.
    bool culled() const { return culled_; }
    UiGeometry& geometry() { return out_; }

private:
    UiGeometry& out_;
    UiVertexTransform xf_;
    Color multiply_;
    bool clip_;
    ScreenRect clipRect_;
    bool culled_ = false;
};

}  // namespace platform
