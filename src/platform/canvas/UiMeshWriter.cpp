/*
 * Moves an element's vertices from local units to the screen and appends them, with their
 * triangles, to a UiGeometry held by reference. Single points go through Vertex and the
 * transform's Apply. Ready-made batches go through Place, which copies the block, moves the
 * positions in a loop picked by transform mode, tints, and measures a screen box. Those loops
 * repeat Apply's arithmetic term by term, so a change to one must be made in the other. A point
 * that cannot be shown is still written, at (0, 0), and sets a flag that nothing here clears; read
 * culled() once everything is written.
 */
#include "platform/canvas/UiMeshWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

bool UiVertexTransform::ApplyCustom(Vec2 local, Vec2& screen) const {
    // Both a null pointer and an empty std::function count as no projection; calling an empty one
    // would throw.
    if (!project || !*project) return false;
    Vec3 world = Vec3(matrix * Vec4(local, 0.0f, 1.0f));
    Vec3 s;
    // Written as !(z > 0) so that a NaN depth is refused too; z <= 0 would let it through.
    if (!(*project)(world, s) || !(s.z > 0)) return false;
    screen = {s.x, s.y};
    return true;
}

// The transform is copied, but its `project` pointer and `out` are not, so both must outlive the
// writer. `tinted_` is worked out once so that Place can skip the colour pass when multiplying by
// plain white.
UiMeshWriter::UiMeshWriter(UiGeometry& out, const UiVertexTransform& xf, Color multiply, bool clip, ScreenRect clipRect)
    : out_(out),
      xf_(xf),
      multiply_(multiply),
      tinted_(multiply.r != 1 || multiply.g != 1 || multiply.b != 1 || multiply.a != 1),
      clip_(clip),
      clipRect_(clipRect) {}

namespace {
Color Times(const Color& c, const Color& m) { return {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a}; }

// Widens the box it is given and does not start one, so the caller seeds it. From the inverted
// infinite box, points (2, 5) and (4, 1) give 2, 1, 4, 5.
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
    // The vertex is added even when it cannot be shown, so the caller still gets a valid number to
    // build triangles with.
    if (!xf_.Apply(local, s)) {
        culled_ = true;
        s = {0, 0};
    }
    return out_.AddVertex({s, uv, Times(c, multiply_)});
}

void UiMeshWriter::Triangle(int page, uint32_t a, uint32_t b, uint32_t c) { out_.AddTriangle(page, a, b, c, clip_, clipRect_); }

void UiMeshWriter::Quad(int page, Vec2 min, Vec2 max, Vec4 uv, const Color& color) {
    // Texture v follows y: uv.y goes with min.y and uv.w with max.y. Both triangles share the
    // diagonal from a to c. With min (0, 0) and max (2, 1), a, d, c runs (0, 0), (2, 0), (2, 1), a
    // left turn with y up.
    uint32_t a = Vertex(min, {uv.x, uv.y}, color);
    uint32_t b = Vertex({min.x, max.y}, {uv.x, uv.w}, color);
    uint32_t c = Vertex(max, {uv.z, uv.w}, color);
    uint32_t d = Vertex({max.x, min.y}, {uv.z, uv.y}, color);
    Triangle(page, a, d, c);  // counter-clockwise on the screen
    Triangle(page, a, c, b);
}

namespace {
// Four points at once where the compiler has vectors (GCC and Clang, the browser's included): the same operations
// on each lane as the point by point loop below, so every point lands on the same bits.
#if defined(__GNUC__)
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

inline F4 Splat(float v) { return F4{v, v, v, v}; }
// Works on bits: each lane of `take` must be all ones or all zeros, which is what a vector
// comparison yields.
inline F4 Select(I4 take, F4 a, F4 b) {
    return reinterpret_cast<F4>((reinterpret_cast<I4>(a) & take) | (reinterpret_cast<I4>(b) & ~take));
}
inline void Gather(const UiVertex* v, F4& x, F4& y) {
    x = F4{v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x};
    y = F4{v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y};
}
// Touches positions only; the colours and texture coordinates already copied into `v` stay.
inline void Scatter(UiVertex* v, F4 x, F4 y) {
    for (int k = 0; k < 4; ++k) v[k].position = {x[k], y[k]};
}
// As std::min / std::max point by point: the running value stays unless the new one is strictly beyond it.
inline F4 Min4(F4 box, F4 p) { return Select(p < box, p, box); }
// A NaN point compares false and leaves the box alone, just as in the std:: forms.
inline F4 Max4(F4 box, F4 p) { return Select(p > box, p, box); }
// Joins the four lanes' boxes, each of which has seen every fourth point, into the single box.
inline void Fold(F4 lo_x, F4 lo_y, F4 hi_x, F4 hi_y, float& x0, float& y0, float& x1, float& y1) {
    for (int k = 0; k < 4; ++k) {
        x0 = std::min(x0, lo_x[k]);
        y0 = std::min(y0, lo_y[k]);
        x1 = std::max(x1, hi_x[k]);
        y1 = std::max(y1, hi_y[k]);
    }
}
constexpr bool kVectors = true;
#else
constexpr bool kVectors = false;
#endif

// Screen x is a * x + b * y + c, screen y is d * x + e * y + f. Place fills this by position, so
// the order of the fields matters.
struct AffineRows {
    float a, b, c, d, e, f;
};
// Rows for clip x, clip y, clip w and depth, each as factor of x, factor of y and constant. Also
// filled by position in Place.
struct ProjectedRows {
    float xx, xy, xc, yx, yy, yc, wx, wy, wc, dx, dy, dc, nearClip, sx, sy;
};

inline void Grow(const Vec2& q, float& x0, float& y0, float& x1, float& y1) {
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
}

// From vertex `from` on, one point at a time.
void AffineTail(const AffineRows& r, const UiVertex* src, UiVertex* dst, size_t from, size_t n, float& x0, float& y0,
                float& x1, float& y1) {
    for (size_t i = from; i < n; ++i) {
        const float x = src[i].position.x, y = src[i].position.y;
        const Vec2 q{r.a * x + r.b * y + r.c, r.d * x + r.e * y + r.f};
        dst[i].position = q;
        Grow(q, x0, y0, x1, y1);
    }
}

// Whether every point could be shown.
bool ProjectedTail(const ProjectedRows& r, const UiVertex* src, UiVertex* dst, size_t from, size_t n, float& x0,
                   float& y0, float& x1, float& y1) {
    bool shown = true;
    for (size_t i = from; i < n; ++i) {
        const float x = src[i].position.x, y = src[i].position.y;
        const float depth = r.dx * x + r.dy * y + r.dc;
        const float cw = r.wx * x + r.wy * y + r.wc;
        Vec2 s{0, 0};
        // The negated comparisons refuse NaN as well, and the last one keeps the divisions below
        // away from a w near zero. The loop carries on after a refused point, so every vertex gets
        // a position.
        if (!(depth >= r.nearClip) || !(depth > 0) || !(std::abs(cw) > 1e-12f)) {
            shown = false;
        } else {
            const float cx = r.xx * x + r.xy * y + r.xc;
            const float cy = r.yx * x + r.yy * y + r.yc;
            // Maps -1..1 to 0..screen size: cx / cw = 0.5 on a screen 800 wide gives (0.25 + 0.5)
            // * 800 = 600.
            s = {(cx / cw * 0.5f + 0.5f) * r.sx, (cy / cw * 0.5f + 0.5f) * r.sy};
        }
        dst[i].position = s;
        Grow(s, x0, y0, x1, y1);
    }
    return shown;
}

void PlaceAffine(const AffineRows& r, const UiVertex* src, UiVertex* dst, size_t n, float& x0, float& y0, float& x1,
                 float& y1) {
    size_t i = 0;
#if defined(__GNUC__)
    if (kVectors && n >= 4) {
        const F4 a = Splat(r.a), b = Splat(r.b), c = Splat(r.c), d = Splat(r.d), e = Splat(r.e), f = Splat(r.f);
        F4 lx = Splat(x0), ly = Splat(y0), hx = Splat(x1), hy = Splat(y1);
        // Whole groups of four only: with n = 10 this covers 0 to 7 and leaves 8 and 9 to the
        // tail. Below four points the tail does everything.
        for (; i + 4 <= n; i += 4) {
            F4 x, y;
            Gather(src + i, x, y);
            const F4 qx = a * x + b * y + c, qy = d * x + e * y + f;
            Scatter(dst + i, qx, qy);
            lx = Min4(lx, qx);
            ly = Min4(ly, qy);
            hx = Max4(hx, qx);
            hy = Max4(hy, qy);
        }
        Fold(lx, ly, hx, hy, x0, y0, x1, y1);
    }
#endif
    AffineTail(r, src, dst, i, n, x0, y0, x1, y1);
}

bool PlaceProjected(const ProjectedRows& r, const UiVertex* src, UiVertex* dst, size_t n, float& x0, float& y0,
                    float& x1, float& y1) {
    size_t i = 0;
    bool shown = true;
#if defined(__GNUC__)
    if (kVectors && n >= 4) {
        const F4 xx = Splat(r.xx), xy = Splat(r.xy), xc = Splat(r.xc), yx = Splat(r.yx), yy = Splat(r.yy),
                 yc = Splat(r.yc), wx = Splat(r.wx), wy = Splat(r.wy), wc = Splat(r.wc), dx = Splat(r.dx),
                 dy = Splat(r.dy), dc = Splat(r.dc), nearClip = Splat(r.nearClip), sx = Splat(r.sx), sy = Splat(r.sy);
        const F4 zero = Splat(0), half = Splat(0.5f), tiny = Splat(1e-12f);
        // Clears the sign bit of each lane, which is std::abs on a float's bits.
        const I4 magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
        F4 lx = Splat(x0), ly = Splat(y0), hx = Splat(x1), hy = Splat(y1);
        // Starts with every bit set; a lane that fails once stays cleared for the rest of the
        // batch.
        I4 all = ~I4{};
        for (; i + 4 <= n; i += 4) {
            F4 x, y;
            Gather(src + i, x, y);
            const F4 depth = dx * x + dy * y + dc;
            const F4 cw = wx * x + wy * y + wc;
            const F4 absW = reinterpret_cast<F4>(reinterpret_cast<I4>(cw) & magnitude);
            const I4 ok = (depth >= nearClip) & (depth > zero) & (absW > tiny);
            all &= ok;
            const F4 cx = xx * x + xy * y + xc, cy = yx * x + yy * y + yc;
            // The division runs in refused lanes too and may give infinity or NaN there; Select
            // puts zero in its place, matching the tail's (0, 0).
            const F4 px = Select(ok, (cx / cw * half + half) * sx, zero);
            const F4 py = Select(ok, (cy / cw * half + half) * sy, zero);
            Scatter(dst + i, px, py);
            lx = Min4(lx, px);
            ly = Min4(ly, py);
            hx = Max4(hx, px);
            hy = Max4(hy, py);
        }
        Fold(lx, ly, hx, hy, x0, y0, x1, y1);
        shown = (all[0] & all[1] & all[2] & all[3]) != 0;
    }
#endif
    // The tail must stand first in this &&. The other way round, a refused point in the groups of
    // four would skip the call and leave the last vertices in local units.
    return ProjectedTail(r, src, dst, i, n, x0, y0, x1, y1) && shown;
}
}  // namespace

uint32_t UiMeshWriter::Place(const UiVertex* src, size_t n, bool tintOutline, Vec4& box) {
    std::vector<UiVertex>& vs = out_.vertices;
    // `src` must not point into this same vector, since the insert may move its storage.
    const size_t first = vs.size();
    // Copied whole first (one block copy), then each position placed where it stands.
    vs.insert(vs.end(), src, src + n);
    // Taken after the insert for the same reason; nothing is appended below, so it holds to the
    // end.
    UiVertex* dst = vs.data() + first;
    // Inverted, so the first point sets both sides. With n = 0 it would stay that way, which is
    // why the callers return early on empty batches.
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
            // The matrix is indexed column first, with the translation in m[3]. Column 2 is left
            // out because local z is 0.
            PlaceAffine({m[0][0], m[1][0], m[3][0], m[0][1], m[1][1], m[3][1]}, src, dst, n, x0, y0, x1, y1);
            break;
        }
        case UiVertexTransform::Mode::Projected: {
            const Mat4& m = xf_.matrix;
            const ProjectedRows r{m[0][0],     m[1][0],     m[3][0],     m[0][1],     m[1][1],
                                  m[3][1],     m[0][3],     m[1][3],     m[3][3],     xf_.depth.x,
                                  xf_.depth.y, xf_.depth.w, xf_.nearClip, xf_.screen.x, xf_.screen.y};
            // Only ever set, so a later batch that shows fully does not hide an earlier failure.
            if (!PlaceProjected(r, src, dst, n, x0, y0, x1, y1)) culled_ = true;
            break;
        }
        case UiVertexTransform::Mode::Custom:
            for (size_t i = 0; i < n; ++i) {
                // Apply leaves its output alone when it fails, so without the reset below the
                // vertex would keep its local position.
                if (!xf_.Apply(src[i].position, dst[i].position)) {
                    culled_ = true;
                    dst[i].position = {0, 0};
                }
            }
            BoxOf(dst, n, x0, y0, x1, y1);
            break;
    }
    // Quads asks for outlines to be tinted as well; Triangles does not, as its vertices carry a
    // colour only.
    if (tinted_) {
        if (tintOutline)
            for (size_t i = 0; i < n; ++i) {
                dst[i].color = Times(dst[i].color, multiply_);
                dst[i].outline = Times(dst[i].outline, multiply_);
            }
        else
            for (size_t i = 0; i < n; ++i) dst[i].color = Times(dst[i].color, multiply_);
    }
    box = {x0, y0, x1, y1};
    return static_cast<uint32_t>(first);
}

void UiMeshWriter::Quads(const UiVertex* vertices, const int* pages, size_t quadCount) {
    if (quadCount == 0) return;
    Vec4 box;
    // Four vertices per quad: 3 quads place 12, and `first` tells AddQuads where they begin.
    const uint32_t first = Place(vertices, quadCount * 4, true, box);
    out_.AddQuads(pages, quadCount, first, clip_, clipRect_, &box);
}

void UiMeshWriter::Triangles(int page, const UiVertex* vertices, size_t vertexCount, const uint32_t* corners,
                             size_t cornerCount, bool everyVertexUsed) {
    if (vertexCount == 0) return;
    Vec4 box;
    const uint32_t first = Place(vertices, vertexCount, false, box);
    // The box is passed only when every vertex is a corner; an unused vertex could make it larger
    // than the triangles.
    out_.AddTriangles(page, corners, cornerCount, first, clip_, clipRect_, everyVertexUsed ? &box : nullptr);
}

}  // namespace platform
