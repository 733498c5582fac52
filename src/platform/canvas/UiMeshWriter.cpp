#include "platform/canvas/UiMeshWriter.h"

namespace platform {

bool UiVertexTransform::Apply(Vec2 local, Vec2& screen) const {
    switch (mode) {
        case Mode::Identity:
            screen = local;
            return true;
        case Mode::Affine:
            screen = {matrix[0][0] * local.x + matrix[1][0] * local.y + matrix[3][0],
                      matrix[0][1] * local.x + matrix[1][1] * local.y + matrix[3][1]};
            return true;
        case Mode::Projected: {
            if (!project || !*project) return false;
            Vec3 world = Vec3(matrix * Vec4(local, 0.0f, 1.0f));
            Vec3 s;
            if (!(*project)(world, s) || !(s.z > 0)) return false;
            screen = {s.x, s.y};
            return true;
        }
    }
    return false;
}

UiMeshWriter::UiMeshWriter(UiGeometry& out, const UiVertexTransform& xf, Color multiply, bool clip, ScreenRect clipRect)
    : out_(out), xf_(xf), multiply_(multiply), clip_(clip), clipRect_(clipRect) {}

uint32_t UiMeshWriter::Vertex(Vec2 local, Vec2 uv, const Color& c) {
    Vec2 s;
    if (!xf_.Apply(local, s)) {
        culled_ = true;
        s = {0, 0};
    }
    return out_.AddVertex({s, uv, {c.r * multiply_.r, c.g * multiply_.g, c.b * multiply_.b, c.a * multiply_.a}});
}

void UiMeshWriter::Triangle(int page, uint32_t a, uint32_t b, uint32_t c) { out_.AddTriangle(page, a, b, c, clip_, clipRect_); }

void UiMeshWriter::Quad(int page, Vec2 min, Vec2 max, Vec4 uv, const Color& color) {
    uint32_t a = Vertex(min, {uv.x, uv.y}, color);
    uint32_t b = Vertex({min.x, max.y}, {uv.x, uv.w}, color);
    uint32_t c = Vertex(max, {uv.z, uv.w}, color);
    uint32_t d = Vertex({max.x, min.y}, {uv.z, uv.y}, color);
    Triangle(page, a, d, c);  // counter-clockwise on the screen
    Triangle(page, a, c, b);
}

}  // namespace platform
