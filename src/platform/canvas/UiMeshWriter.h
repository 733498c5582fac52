#pragma once
#include <cmath>
#include <functional>

#include "platform/canvas/UiGeometry.h"
#include "platform/core/Math.h"

namespace platform {

class UiAtlas;
class Font;
class FontLibrary;

// Projects a world point to the screen: pixels (origin bottom left) and depth in front of the camera in z.
// Returns false when the point cannot be shown: no camera to project with, or nearer than the camera's near plane.
using WorldToScreenFn = std::function<bool(const Vec3& world, Vec3& screen)>;

// How an element's local points reach the screen.
struct UiVertexTransform {
    enum class Mode {
        Identity,   // local units are pixels (tests, measuring)
        Affine,     // the x/y part of `matrix` (screen-space canvases: world = screen pixels)
        Projected,  // `matrix` to clip space, `depth` to the distance in front of the camera (world-space canvases)
        Custom,     // `matrix` to world, then `project` (world-space canvases under a projection of the caller's)
    };
    Mode mode = Mode::Identity;
    Mat4 matrix{1.0f};
    // Projected: depth = dot(depth, (x, y, 0, 1)); points nearer than `nearClip` are not shown. `screen` in pixels.
    Vec4 depth{0, 0, 0, 0};
    float nearClip = 0;
    Vec2 screen{0, 0};
    const WorldToScreenFn* project = nullptr;

    // False when the point cannot be shown (behind the camera).
    bool Apply(Vec2 local, Vec2& screen) const {
        switch (mode) {
            case Mode::Identity:
                screen = local;
                return true;
            case Mode::Affine:
                screen = {matrix[0][0] * local.x + matrix[1][0] * local.y + matrix[3][0],
                          matrix[0][1] * local.x + matrix[1][1] * local.y + matrix[3][1]};
                return true;
            case Mode::Projected: return ApplyProjected(local, screen);
            case Mode::Custom: return ApplyCustom(local, screen);
        }
        return false;
    }

private:
    bool ApplyProjected(Vec2 local, Vec2& out) const {
        const float d = depth.x * local.x + depth.y * local.y + depth.w;
        const float cw = matrix[0][3] * local.x + matrix[1][3] * local.y + matrix[3][3];
        if (!(d >= nearClip) || !(d > 0) || !(std::abs(cw) > 1e-12f)) return false;
        const float cx = matrix[0][0] * local.x + matrix[1][0] * local.y + matrix[3][0];
        const float cy = matrix[0][1] * local.x + matrix[1][1] * local.y + matrix[3][1];
        out = {(cx / cw * 0.5f + 0.5f) * screen.x, (cy / cw * 0.5f + 0.5f) * screen.y};
        return true;
    }
    bool ApplyCustom(Vec2 local, Vec2& screen) const;
};

// What a graphic may use while building its triangles.
struct UiPopulateContext {
    UiAtlas* atlas = nullptr;
    FontLibrary* fonts = nullptr;
    float pixelsPerUnit = 1.0f;  // screen pixels per local unit, for picking glyph picture sizes
    // Glyph pictures are baked at most this many pixels per em (0: no limit); larger text scales its picture up.
    float pictureSizeLimit = 0;
    // Whether a graphic may draw what it made in an earlier frame from the same settings. Off, everything is made
    // again and nothing kept (a check that what is kept is still right).
    bool reuse = true;
    // What `fonts` gave for each weight (regular, bold), filled in by the first label that asks: the caller's, kept
    // while it keeps the same library.
    Font** fontsGiven = nullptr;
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
    // Quads made beforehand: four vertices each in local units (corners min, (min.x, max.y), max, (max.x, min.y)),
    // and the atlas page of each.
    void Quads(const UiVertex* vertices, const int* pages, size_t quadCount);
    // Triangles made beforehand on one page: vertices in local units, with their colour only (as Vertex takes
    // them), and three corners per triangle numbered from the first of `vertices`. `everyVertexUsed`: each vertex
    // is a corner of some triangle (the vertices' box is then the triangles').
    void Triangles(int page, const UiVertex* vertices, size_t vertexCount, const uint32_t* corners, size_t cornerCount,
                   bool everyVertexUsed = false);

    // Some point could not be projected: the element should be dropped.
    bool culled() const { return culled_; }
    UiGeometry& geometry() { return out_; }

private:
    // Appends the vertices placed on the screen; the first one's number, and their screen box in `box`.
    uint32_t Place(const UiVertex* vertices, size_t count, bool tintOutline, Vec4& box);

    UiGeometry& out_;
    UiVertexTransform xf_;
    Color multiply_;
    bool tinted_;
    bool clip_;
    ScreenRect clipRect_;
    bool culled_ = false;
};

}  // namespace platform
