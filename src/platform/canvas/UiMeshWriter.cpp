#include "platform/canvas/UiMeshWriter.h"

#include <algorithm>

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

uint32_t UiMeshWriter::Place(const UiVertex* src, size_t n, bool tintOutline) {
    std::vector<UiVertex>& vs = out_.vertices;
    const size_t first = vs.size();
    vs.resize(first + n);
    UiVertex* dst = vs.data() + first;
    // One loop per kind of transform, each point written as Apply writes it. The matrix is read into locals first:
    // the vertices written could otherwise be the matrix for all the compiler knows, and it would be read again
    // for every vertex.
    switch (xf_.mode) {
        case UiVertexTransform::Mode::Identity:
            for (size_t i = 0; i < n; ++i) dst[i] = src[i];
            break;
        case UiVertexTransform::Mode::Affine: {
            const Mat4& m = xf_.matrix;
            const float a = m[0][0], b = m[1][0], c = m[3][0], d = m[0][1], e = m[1][1], f = m[3][1];
            for (size_t i = 0; i < n; ++i) {
                const UiVertex& v = src[i];
                const float x = v.position.x, y = v.position.y;
                dst[i] = v;
                dst[i].position = {a * x + b * y + c, d * x + e * y + f};
            }
            break;
        }
        case UiVertexTransform::Mode::Projected: {
            const Mat4& m = xf_.matrix;
            const float xx = m[0][0], xy = m[1][0], xc = m[3][0];
            const float yx = m[0][1], yy = m[1][1], yc = m[3][1];
            const float wx = m[0][3], wy = m[1][3], wc = m[3][3];
            const float dx = xf_.depth.x, dy = xf_.depth.y, dc = xf_.depth.w;
            const float nearClip = xf_.nearClip, sx = xf_.screen.x, sy = xf_.screen.y;
            bool shown = true;
            for (size_t i = 0; i < n; ++i) {
                const UiVertex& v = src[i];
                const float x = v.position.x, y = v.position.y;
                const float depth = dx * x + dy * y + dc;
                const float cw = wx * x + wy * y + wc;
                Vec2 s{0, 0};
                if (!(depth >= nearClip) || !(depth > 0) || !(std::abs(cw) > 1e-12f)) {
                    shown = false;
                } else {
                    const float cx = xx * x + xy * y + xc;
                    const float cy = yx * x + yy * y + yc;
                    s = {(cx / cw * 0.5f + 0.5f) * sx, (cy / cw * 0.5f + 0.5f) * sy};
                }
                dst[i] = v;
                dst[i].position = s;
            }
            if (!shown) culled_ = true;
            break;
        }
        case UiVertexTransform::Mode::Custom:
            for (size_t i = 0; i < n; ++i) {
                dst[i] = src[i];
                if (!xf_.Apply(src[i].position, dst[i].position)) {
                    culled_ = true;
                    dst[i].position = {0, 0};
                }
            }
            break;
    }
    if (tinted_) {
        for (size_t i = 0; i < n; ++i) {
            dst[i].color = Times(dst[i].color, multiply_);
            if (tintOutline) dst[i].outline = Times(dst[i].outline, multiply_);
        }
    }
    return static_cast<uint32_t>(first);
}

void UiMeshWriter::Quads(const UiVertex* vertices, const int* pages, size_t quadCount) {
    if (quadCount == 0) return;
    const uint32_t first = Place(vertices, quadCount * 4, true);
    out_.AddQuads(pages, quadCount, first, clip_, clipRect_);
}

void UiMeshWriter::Triangles(int page, const UiVertex* vertices, size_t vertexCount, const uint32_t* corners,
                             size_t cornerCount) {
    if (vertexCount == 0) return;
    const uint32_t first = Place(vertices, vertexCount, false);
    out_.AddTriangles(page, corners, cornerCount, first, clip_, clipRect_);
}

}  // namespace platform
