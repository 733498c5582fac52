#include "platform/canvas/UiMeshWriter.h"

namespace platform {

bool UiVertexTransform::ApplyCustom(Vec2 local, Vec2& screen) const {
    if (!project || !*project) return false;
    Vec3 world = Vec3(matrix * Vec4(local, 0.0f, 1.0f));
    Vec3 s;
    if (!(*project)(world, s) || !(s.z > 0)) return false;
    screen = {s.x, s.y};
    return true;
}

UiMeshWriter::UiMeshWriter(UiGeometry& out, const UiVertexTransform& xf, Color multiply, bool clip, ScreenRect clipRect)
    : out_(out),
      xf_(xf),
      multiply_(multiply),
      tinted_(multiply.r != 1 || multiply.g != 1 || multiply.b != 1 || multiply.a != 1),
      clip_(clip),
      clipRect_(clipRect) {}

namespace {
Color Times(const Color& c, const Color& m) { return {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a}; }
}  // namespace

uint32_t UiMeshWriter::Vertex(Vec2 local, Vec2 uv, const Color& c) {
    Vec2 s;
    if (!xf_.Apply(local, s)) {
        culled_ = true;
        s = {0, 0};
    }
    return out_.AddVertex({s, uv, Times(c, multiply_)});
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

void UiMeshWriter::Quads(const UiVertex* vertices, const int* pages, size_t quadCount) {
    std::vector<UiVertex>& vs = out_.vertices;
    const size_t first = vs.size();
    vs.resize(first + quadCount * 4);
    UiVertex* dst = vs.data() + first;
    for (size_t i = 0; i < quadCount * 4; ++i) {
        UiVertex v = vertices[i];
        if (!xf_.Apply(v.position, v.position)) {
            culled_ = true;
            v.position = {0, 0};
        }
        if (tinted_) {
            v.color = Times(v.color, multiply_);
            v.outline = Times(v.outline, multiply_);
        }
        dst[i] = v;
    }
    for (size_t q = 0; q < quadCount; ++q) out_.AddQuad(pages[q], static_cast<uint32_t>(first + q * 4), clip_, clipRect_);
}

}  // namespace platform
