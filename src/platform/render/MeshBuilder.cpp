/*
 * Builds the vertices and triangles of the standard shapes, and the squeeze and swell
 * deformations. A shape function fills a Builder with points around the origin; AppendShape then
 * moves them by the transform and splices their indices into one submesh of the target mesh. Make
 * runs that twice, at full and at reduced detail. The deformations start from a finished mesh:
 * they compute one new position per vertex and store the differences as a blend shape, so vertices
 * appended later are not covered by it.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace platform::MeshBuilder {

namespace {

constexpr float kTau = 2.0f * math::kPi;

// Collects one shape in its own space; Finish moves it into the mesh.
struct Builder {
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    // Add stamps this on every vertex, so it has to be set before a shape function runs.
    Color color;

    // Normalizes the normal, so callers may pass one of any length except zero. The returned index
    // is what Tri and QuadIdx take.
    uint32_t Add(Vec3 p, Vec3 n, Vec2 uv) {
        v.push_back({p, glm::normalize(n), uv, color});
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Orders the triangle so that it faces along its vertices' normals; drops slivers (sphere poles).
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        // The length of this cross product is twice the triangle's area, so the test below drops
        // areas under about 5e-8.
        Vec3 cr = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (glm::dot(cr, cr) < 1e-14f) return;
        Vec3 n = v[a].normal + v[b].normal + v[c].normal;
        // Callers can therefore pass corners in either order. With a = (0,0,0), b = (1,0,0), c =
        // (0,0,1) and normals up, the cross product is (0,-1,0), which points against them, so b
        // and c swap.
        if (glm::dot(cr, n) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // The corners must follow the perimeter, since the split runs along a-c. Each half is tested
    // by itself: where one edge has shrunk to a point, one triangle is dropped and the other
    // stays.
    void QuadIdx(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Grid of (cols+1) x (rows+1) vertices already added row by row from `first`.
    void GridIdx(uint32_t first, int cols, int rows) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // With 2 columns a row holds 3 vertices, so from first = 0 the cell at row 1,
                // column 0 starts at 3 and uses 3, 4, 7, 6.
                uint32_t i0 = first + r * (cols + 1) + c;
                QuadIdx(i0, i0 + 1, i0 + cols + 2, i0 + cols + 1);
            }
    }
};

// Lies at y = 0 facing +Y and ignores s.y. A segment count of 0 or less still gives one cell.
void Plane(Builder& b, Vec3 s, int seg) {
    seg = std::max(1, seg);
    uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int r = 0; r <= seg; ++r)
        for (int c = 0; c <= seg; ++c) {
            float u = float(c) / seg, w = float(r) / seg;
            b.Add({(u - 0.5f) * s.x, 0, (w - 0.5f) * s.z}, {0, 1, 0}, {u, w});
        }
    b.GridIdx(first, seg, seg);
}

// Faces -Z and ignores s.z.
void Quad(Builder& b, Vec3 s) {
    uint32_t a = b.Add({-0.5f * s.x, -0.5f * s.y, 0}, {0, 0, -1}, {0, 0});
    uint32_t c = b.Add({0.5f * s.x, -0.5f * s.y, 0}, {0, 0, -1}, {1, 0});
    uint32_t d = b.Add({0.5f * s.x, 0.5f * s.y, 0}, {0, 0, -1}, {1, 1});
    uint32_t e = b.Add({-0.5f * s.x, 0.5f * s.y, 0}, {0, 0, -1}, {0, 1});
    b.QuadIdx(a, c, d, e);
}

// A box face grid through the given 1D coordinates (from -h to h on each face axis), then rounded: points outside
// the inner box are pulled onto a sphere of radius r around it. r = 0 gives a plain box.
void Box(Builder& b, Vec3 s, float r, int seg) {
    Vec3 h = s * 0.5f;
    // A radius beyond the smallest half extent would make the inner box negative and turn the
    // clamp bounds further down inside out.
    r = std::clamp(r, 0.0f, std::min({h.x, h.y, h.z}));
    Vec3 inner = h - Vec3(r);
    // Puts the extra grid lines only inside the rounded margins: half 0.5, rad 0.1 and seg 2 give
    // -0.5, -0.45, -0.4, 0.4, 0.45, 0.5. When rad equals half the two middle lines coincide, and
    // Tri drops the empty cells between them.
    auto coords = [&](float half, float rad) {
        std::vector<float> c;
        if (rad <= 0 || seg <= 0) return std::vector<float>{-half, half};
        for (int i = 0; i <= seg; ++i) c.push_back(-half + rad * float(i) / seg);
        for (int i = 0; i <= seg; ++i) c.push_back(half - rad + rad * float(i) / seg);
        return c;
    };
    struct Face {
        int axis;    // normal axis
        float sign;
        int ua, va;  // face axes
    };
    // Each face adds its own vertices, so a plain box keeps a separate normal per face along its
    // edges. The order of ua and va does not affect the winding, because Tri settles that from the
    // normals.
    const Face faces[6] = {{0, 1, 2, 1}, {0, -1, 2, 1}, {1, 1, 0, 2}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 0, 1}};
    for (const Face& f : faces) {
        std::vector<float> cu = coords(h[f.ua], r), cv = coords(h[f.va], r);
        uint32_t first = static_cast<uint32_t>(b.v.size());
        for (size_t j = 0; j < cv.size(); ++j)
            for (size_t i = 0; i < cu.size(); ++i) {
                Vec3 p(0);
                p[f.axis] = f.sign * h[f.axis];
                p[f.ua] = cu[i];
                p[f.va] = cv[j];
                Vec3 n(0);
                n[f.axis] = f.sign;
                if (r > 0) {
                    // q is the nearest point of the inner box. For half extents 0.5 and r = 0.1,
                    // the corner (0.5, 0.5, 0.5) has q = (0.4, 0.4, 0.4) and moves to about 0.458
                    // on each axis. In the flat middle of a face, d points straight along the face
                    // axis and p stays put.
                    Vec3 q = glm::clamp(p, -inner, inner);
                    Vec3 d = p - q;
                    if (glm::dot(d, d) > 1e-12f) {
                        n = glm::normalize(d);
                        p = q + n * r;
                    }
                }
                // Taken from the flat grid, not the rounded point, so each face spans 0 to 1 in
                // both directions.
                Vec2 uv((cu[i] / h[f.ua]) * 0.5f + 0.5f, (cv[j] / h[f.va]) * 0.5f + 0.5f);
                b.Add(p, n, uv);
            }
        b.GridIdx(first, static_cast<int>(cu.size()) - 1, static_cast<int>(cv.size()) - 1);
    }
}

void Sphere(Builder& b, Vec3 s, int seg) {
    // LowDetailOptions halves this same default of 24, so the two have to change together; the
    // cylinder, cone, capsule and torus defaults are tied to it in the same way.
    seg = seg > 0 ? std::max(seg, 4) : 24;
    int rings = std::max(3, seg / 2);
    uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int r = 0; r <= rings; ++r) {
        float phi = math::kPi * float(r) / rings;  // 0 at the bottom pole
        // The last column repeats the position of the first with u = 1; sharing the vertices would
        // run the texture backwards across the final segment.
        for (int c = 0; c <= seg; ++c) {
            float th = kTau * float(c) / seg;
            Vec3 n(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
            // Dividing by the size tilts the normal towards the shorter axes, as a stretched
            // sphere needs. For size (2,1,1) the direction (0.71, 0.71, 0) gets a normal along
            // (0.35, 0.71, 0). The floor avoids a division by zero on a flat axis.
            b.Add(n * s * 0.5f, n / glm::max(s, Vec3(1e-6f)), {float(c) / seg, float(r) / rings});
        }
    }
    b.GridIdx(first, seg, rings);
}

// A ring of vertices around Y at height y with radius (rx, rz) and outward normal tilted by ny.
void Ring(Builder& b, int seg, float y, float rx, float rz, float ny, float v) {
    for (int c = 0; c <= seg; ++c) {
        float th = kTau * float(c) / seg;
        Vec3 n(std::cos(th), ny, std::sin(th));
        b.Add({std::cos(th) * rx, y, std::sin(th) * rz}, n, {float(c) / seg, v});
    }
}

// Adds its own rim instead of reusing the side's ring, so the edge between side and cap stays
// hard. ny is 1 for a cap facing up and -1 for one facing down.
void Cap(Builder& b, int seg, float y, float rx, float rz, float ny) {
    uint32_t centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int c = 0; c <= seg; ++c) {
        float th = kTau * float(c) / seg;
        b.Add({std::cos(th) * rx, y, std::sin(th) * rz}, {0, ny, 0},
              {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
    }
    for (int c = 0; c < seg; ++c) b.Tri(centre, first + c, first + c + 1);
}

void Cylinder(Builder& b, Vec3 s, int seg, int rows) {
    seg = seg > 0 ? std::max(seg, 3) : 24;
    float rx = s.x * 0.5f, rz = s.z * 0.5f, hy = s.y * 0.5f;
    rows = std::clamp(rows, 1, 64);
    uint32_t first = static_cast<uint32_t>(b.v.size());
    // With one row the only rings are at the two ends, where AddSqueezeShape does not narrow
    // anything; two rows add a ring at mid height that it can pull in.
    for (int r = 0; r <= rows; ++r) Ring(b, seg, -hy + s.y * float(r) / rows, rx, rz, 0, float(r) / rows);
    b.GridIdx(first, seg, rows);
    Cap(b, seg, hy, rx, rz, 1);
    Cap(b, seg, -hy, rx, rz, -1);
}

void Cone(Builder& b, Vec3 s, int seg) {
    seg = seg > 0 ? std::max(seg, 3) : 24;
    float rx = s.x * 0.5f, rz = s.z * 0.5f, hy = s.y * 0.5f;
    // The outward normal of the side rises by radius over height. At unit size that is 0.5: the
    // side runs (-0.5, 1) and the normal (1, 0.5) is perpendicular to it.
    float slope = std::max(rx, rz) / std::max(s.y, 1e-6f);
    // Apex split per segment so each side gets its own normal.
    uint32_t first = static_cast<uint32_t>(b.v.size());
    Ring(b, seg, -hy, rx, rz, slope, 0);
    for (int c = 0; c <= seg; ++c) {
        // Half a step on, so each apex normal points along the middle of the segment it closes.
        float th = kTau * (float(c) + 0.5f) / seg;
        b.Add({0, hy, 0}, {std::cos(th), slope, std::sin(th)}, {float(c) / seg, 1});
    }
    for (int c = 0; c < seg; ++c) b.Tri(first + c, first + c + 1, first + seg + 1 + c);
    Cap(b, seg, -hy, rx, rz, -1);
}

void Capsule(Builder& b, Vec3 s, int seg, float radius) {
    seg = seg > 0 ? std::max(seg, 4) : 24;
    float r = radius > 0 ? radius : std::min(s.x, s.z) * 0.5f;
    // A height below two radii is raised to that, so the straight part never gets a negative
    // length and the shape ends as just its two caps.
    float hy = std::max(s.y * 0.5f, r);
    float body = hy - r;
    int half = std::max(2, seg / 4);
    // Stretches the cross-section back to the requested width, so the radius really sets the
    // height of the caps. Width 1 with radius 0.25 gives a factor of 2.
    float sx = s.x * 0.5f / r, sz = s.z * 0.5f / r;
    uint32_t first = static_cast<uint32_t>(b.v.size());
    int rows = 0;
    for (int cap = 0; cap < 2; ++cap)
        for (int i = 0; i <= half; ++i) {
            // The lower cap runs from -90 to 0 degrees and the upper from 0 to 90. Both include
            // the ring at 0, and the strip between those two rings is the straight body; if the
            // body has no length, Tri drops that strip.
            float a = (cap == 0 ? -1.0f + float(i) / half : float(i) / half) * math::kPi * 0.5f;
            float y = std::sin(a) * r + (cap == 0 ? -body : body);
            float rr = std::cos(a) * r;
            for (int c = 0; c <= seg; ++c) {
                float th = kTau * float(c) / seg;
                Vec3 n(std::cos(th) * std::cos(a), std::sin(a), std::sin(th) * std::cos(a));
                b.Add({std::cos(th) * rr * sx, y, std::sin(th) * rr * sz}, n,
                      {float(c) / seg, (y + hy) / (2 * hy)});
            }
            ++rows;
        }
    // For 24 segments each cap has 7 rings, which makes 14 rows of vertices and 13 strips.
    b.GridIdx(first, seg, rows - 1);
}

void Torus(Builder& b, Vec3 s, int seg, float tube) {
    seg = seg > 0 ? std::max(seg, 6) : 32;
    int sides = std::max(6, seg / 2);
    float outer = std::max(s.x, s.z) * 0.5f;
    float t = tube > 0 ? tube : outer * 0.3f;
    // A tube as thick as the outer radius or thicker would leave a ring radius of zero or less, so
    // a small positive one is kept. By default an outer radius of 0.5 gives a tube of 0.15 and a
    // ring of 0.35.
    float major = std::max(outer - t, t * 0.1f);
    // Stretches the tube so that the full height matches s.y.
    float yScale = s.y / std::max(2 * t, 1e-6f);
    uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int i = 0; i <= seg; ++i) {
        float th = kTau * float(i) / seg;
        Vec3 dir(std::cos(th), 0, std::sin(th));
        for (int j = 0; j <= sides; ++j) {
            float ph = kTau * float(j) / sides;
            Vec3 n = dir * std::cos(ph) + Vec3(0, std::sin(ph), 0);
            Vec3 p = dir * (major + t * std::cos(ph)) + Vec3(0, t * std::sin(ph) * yScale, 0);
            b.Add(p, n, {float(i) / seg, float(j) / sides});
        }
    }
    // The inner loop goes round the tube, so here the columns are the sides and the rows are the
    // segments.
    b.GridIdx(first, sides, seg);
}

SubMesh& Slot(Mesh& mesh, int submesh) {
    // A mesh without a submesh list counts as one slot holding all its indices. Asking for slot 2
    // of such a mesh with 36 indices gives {0,36}, {36,0}, {36,0}.
    if (mesh.submeshes.empty()) mesh.submeshes.push_back({0, static_cast<uint32_t>(mesh.indices.size())});
    while (static_cast<int>(mesh.submeshes.size()) <= submesh)
        mesh.submeshes.push_back({static_cast<uint32_t>(mesh.indices.size()), 0});
    return mesh.submeshes[submesh];
}

}  // namespace

void AppendShape(Mesh& mesh, MeshShape shape, const ShapeOptions& o, const Mat4& transform, int submesh) {
    Builder b;
    b.color = o.color;
    switch (shape) {
        // Leaves before the mesh is touched, so not even an empty slot is made.
        case MeshShape::None: return;
        case MeshShape::Cube: Box(b, o.size, 0, 0); break;
        case MeshShape::RoundedBox:
            Box(b, o.size, o.radius > 0 ? o.radius : 0.15f * std::min({o.size.x, o.size.y, o.size.z}),
                o.segments > 0 ? o.segments : 2);
            break;
        case MeshShape::Sphere: Sphere(b, o.size, o.segments); break;
        case MeshShape::Cylinder: Cylinder(b, o.size, o.segments, o.rows); break;
        case MeshShape::Capsule: Capsule(b, o.size, o.segments, o.radius); break;
        case MeshShape::Torus: Torus(b, o.size, o.segments, o.radius); break;
        case MeshShape::Cone: Cone(b, o.size, o.segments); break;
        case MeshShape::Plane: Plane(b, o.size, o.segments); break;
        case MeshShape::Quad: Quad(b, o.size); break;
    }
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them.
    glm::mat3 normalM = glm::transpose(glm::inverse(glm::mat3(transform)));
    // Tri ordered the corners before the transform. A negative determinant turns them over, so two
    // corners of every triangle are swapped below to keep it facing outward.
    bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (MeshVertex v : b.v) {
        v.position = Vec3(transform * Vec4(v.position, 1));
        Vec3 n = normalM * v.normal;
        // A normal that comes out as zero or NaN fails this test and becomes straight up.
        v.normal = glm::dot(n, n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
        mesh.vertices.push_back(v);
    }
    // Indices go at the end of the slot so submeshes stay contiguous.
    SubMesh& slot = Slot(mesh, submesh);
    uint32_t insertAt = slot.firstIndex + slot.indexCount;
    std::vector<uint32_t> add;
    add.reserve(b.idx.size());
    for (size_t i = 0; i < b.idx.size(); i += 3) {
        uint32_t a = base + b.idx[i], c1 = base + b.idx[i + 1], c2 = base + b.idx[i + 2];
        if (mirrored) std::swap(c1, c2);
        add.insert(add.end(), {a, c1, c2});
    }
    mesh.indices.insert(mesh.indices.begin() + insertAt, add.begin(), add.end());
    slot.indexCount += static_cast<uint32_t>(add.size());
    // Later slots move along by the inserted count: adding 6 indices to the first of {0,36},
    // {36,12} gives {0,42}, {42,12}. Their index values stay valid because new vertices go only at
    // the end.
    for (size_t i = submesh + 1; i < mesh.submeshes.size(); ++i)
        mesh.submeshes[i].firstIndex += static_cast<uint32_t>(add.size());
    // A single slot goes back to the form without a list; Slot rebuilds it on the next append.
    if (mesh.submeshes.size() == 1) mesh.submeshes.clear();
}

ShapeOptions LowDetailOptions(MeshShape shape, const ShapeOptions& o, MeshShape& lowShape) {
    ShapeOptions low = o;
    lowShape = shape;
    // With a default of 24 and a minimum of 6, a segment count of 0 gives 12 and one of 8 gives 6.
    auto half = [](int seg, int def, int min) { return std::max(min, (seg > 0 ? seg : def) / 2); };
    switch (shape) {
        case MeshShape::Sphere: low.segments = half(o.segments, 24, 6); break;
        case MeshShape::Cylinder:
        case MeshShape::Cone:
        case MeshShape::Capsule: low.segments = half(o.segments, 24, 6); low.rows = 1; break;
        case MeshShape::Torus: low.segments = half(o.segments, 32, 8); break;
        case MeshShape::RoundedBox:
            // The 2 has to match the fallback that AppendShape uses for rounded boxes.
            if ((o.segments > 0 ? o.segments : 2) <= 1) lowShape = MeshShape::Cube;
            else low.segments = 1;
            break;
        default: break;
    }
    return low;
}

// Every shape gets a low-detail mesh, which the full mesh takes over; for a cube, plane or quad it
// has the same geometry. AppendShape does not call MarkChanged itself, so it is done here for
// both.
std::unique_ptr<Mesh> Make(MeshShape shape, const ShapeOptions& options, std::string name) {
    auto m = std::make_unique<Mesh>();
    AppendShape(*m, shape, options);
    m->SetName(name);
    m->MarkChanged();
    MeshShape lowShape;
    ShapeOptions lowOptions = LowDetailOptions(shape, options, lowShape);
    auto low = std::make_unique<Mesh>();
    AppendShape(*low, lowShape, lowOptions);
    low->SetName(name + " (Low)");
    low->MarkChanged();
    m->SetLowDetail(std::move(low));
    return m;
}

namespace {
// Normals of the deformed mesh, accumulated per vertex index so hard edges stay hard.
std::vector<Vec3> NormalsOf(const std::vector<Vec3>& pos, const std::vector<uint32_t>& idx,
                            const std::vector<MeshVertex>& fallback) {
    std::vector<Vec3> n(pos.size(), Vec3(0));
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        // Left unnormalized, so larger triangles weigh more in the sum.
        Vec3 f = glm::cross(pos[idx[i + 1]] - pos[idx[i]], pos[idx[i + 2]] - pos[idx[i]]);
        for (int k = 0; k < 3; ++k) n[idx[i + k]] += f;
    }
    // Vertices that no triangle uses, or whose face normals cancel out, keep their stored normal
    // instead of dividing by zero.
    for (size_t i = 0; i < n.size(); ++i)
        n[i] = glm::dot(n[i], n[i]) > 1e-20f ? glm::normalize(n[i]) : fallback[i].normal;
    return n;
}

// Expects one deformed position per vertex, in vertex order.
void AddShape(Mesh& mesh, const std::string& name, const std::vector<Vec3>& deformed) {
    BlendShape s;
    s.name = name;
    std::vector<Vec3> n = NormalsOf(deformed, mesh.indices, mesh.vertices);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        s.positionDeltas.push_back(deformed[i] - mesh.vertices[i].position);
        s.normalDeltas.push_back(n[i] - mesh.vertices[i].normal);
    }
    mesh.blendShapes.push_back(std::move(s));
    mesh.MarkChanged();
}
}  // namespace

void AddSqueezeShape(Mesh& mesh, const std::string& name) {
    const Bounds& b = mesh.bounds();
    // The floor keeps the division by h.y defined for a mesh with no height.
    Vec3 c = b.center(), h = glm::max(b.size() * 0.5f, Vec3(1e-6f));
    std::vector<Vec3> out;
    for (const MeshVertex& v : mesh.vertices) {
        Vec3 p = v.position;
        float t = (p.y - c.y) / h.y;
        // 1 at mid height and 0 at the top and bottom. Width therefore falls to 55% in the middle,
        // to about 66% halfway up, and is unchanged at the ends.
        float pinch = std::max(0.0f, 1.0f - t * t);
        Vec3 q = p;
        q.x = c.x + (p.x - c.x) * (1.0f - 0.45f * pinch);
        q.z = c.z + (p.z - c.z) * (1.0f - 0.45f * pinch);
        q.y = c.y + (p.y - c.y) * 0.9f;
        out.push_back(q);
    }
    AddShape(mesh, name, out);
}

void AddSwellShape(Mesh& mesh, const std::string& name) {
    const Bounds& b = mesh.bounds();
    Vec3 c = b.center(), h = glm::max(b.size() * 0.5f, Vec3(1e-6f));
    // A quarter of the mean half extent: 0.125 for a unit cube.
    float amount = (h.x + h.y + h.z) / 3.0f * 0.25f;
    const std::vector<Vec3>& sn = mesh.smoothNormals();
    std::vector<Vec3> out;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3 p = mesh.vertices[i].position;
        // Out along the shared normal (no cracks), plus a pull towards the bounding ellipsoid for roundness.
        Vec3 d = (p - c) / h;
        float len = glm::length(d);
        // In units of the half extents, points up to length 1.2 map back to themselves, so only
        // those further out are pulled in. A unit cube's corner has length 1.73 and a target of
        // about 0.346 per axis; the 30% mix moves it from 0.5 to about 0.454 before the push along
        // the normal.
        Vec3 round = len > 1e-6f ? c + d / len * h * std::min(len, 1.2f) : p;
        out.push_back(glm::mix(p, round, 0.3f) + sn[i] * amount);
    }
    AddShape(mesh, name, out);
}

// Names must match exactly; for an unknown one the mesh is left untouched.
bool AddStandardBlendShape(Mesh& mesh, const std::string& name) {
    if (name == "squeeze") AddSqueezeShape(mesh, name);
    else if (name == "swell") AddSwellShape(mesh, name);
    else return false;
    return true;
}

}  // namespace platform::MeshBuilder
