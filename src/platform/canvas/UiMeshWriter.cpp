#include "platform/canvas/UiMeshWriter.h"

#include <algorithm>
#include <limits>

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

void BoxOf(const UiVertex* v, size_t n, float& x0, float& y0, float& x1, float& y1) {
    for (size_t i = 0; i < n; ++i) {
        x0 = std::min(x0, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x);
        y1 = std::max(y1, v[i].position.y);
    }
}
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

uint32_t UiMeshWriter::Place(const UiVertex* src, size_t n, bool tintOutline, Vec4& box) {
    std::vector<UiVertex>& vs = out_.vertices;
    const size_t first = vs.size();
    // Copied whole first (one block copy), then each position placed where it stands.
    vs.insert(vs.end(), src, src + n);
    UiVertex* dst = vs.data() + first;
    float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    // One loop per kind of transform, each point written as Apply writes it. The matrix is read into locals first:
    // the vertices written could otherwise be the matrix for all the compiler knows, and it would be read again
    // for every vertex.
    switch (xf_.mode) {
        case UiVertexTransform::Mode::Identity:
            BoxOf(dst, n, x0, y0, x1, y1);
            break;
        case UiVertexTransform::Mode::Affine: {
            const Mat4& m = xf_.matrix;
            const float a = m[0][0], b = m[1][0], c = m[3][0], d = m[0][1], e = m[1][1], f = m[3][1];
            for (size_t i = 0; i < n; ++i) {
                const float x = src[i].position.x, y = src[i].position.y;
                const Vec2 q{a * x + b * y + c, d * x + e * y + f};
                dst[i].position = q;
                x0 = std::min(x0, q.x);
                y0 = std::min(y0, q.y);
                x1 = std::max(x1, q.x);
                y1 = std::max(y1, q.y);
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
                const float x = src[i].position.x, y = src[i].position.y;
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
                dst[i].position = s;
                x0 = std::min(x0, s.x);
                y0 = std::min(y0, s.y);
                x1 = std::max(x1, s.x);
                y1 = std::max(y1, s.y);
            }
            if (!shown) culled_ = true;
            break;
        }
        case UiVertexTransform::Mode::Custom:
            for (size_t i = 0; i < n; ++i) {
                if (!xf_.Apply(src[i].position, dst[i].position)) {
                    culled_ = true;
                    dst[i].position = {0, 0};
                }
            }
            BoxOf(dst, n, x0, y0, x1, y1);
            break;
    }
    if (tinted_) {
        for (size_t i = 0; i < n; ++i) {
            dst[i].color = Times(dst[i].color, multiply_);
            if (tintOutline) dst[i].outline = Times(dst[i].outline, multiply_);
        }
    }
    box = {x0, y0, x1, y1};
    return static_cast<uint32_t>(first);
}

void UiMeshWriter::Quads(const UiVertex* vertices, const int* pages, size_t quadCount) {
    if (quadCount == 0) return;
    Vec4 box;
    const uint32_t first = Place(vertices, quadCount * 4, true, box);
    out_.AddQuads(pages, quadCount, first, clip_, clipRect_, &box);
}

void UiMeshWriter::Triangles(int page, const UiVertex* vertices, size_t vertexCount, const uint32_t* corners,
                             size_t cornerCount, bool everyVertexUsed) {
    if (vertexCount == 0) return;
    Vec4 box;
    const uint32_t first = Place(vertices, vertexCount, false, box);
    out_.AddTriangles(page, corners, cornerCount, first, clip_, clipRect_, everyVertexUsed ? &box : nullptr);
}

}  // namespace platform
