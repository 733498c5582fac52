/*
 * Places a collider in world space and answers bounds, containment, closest point, ray and overlap
 * queries on it. From folds the object's scale into the sizes, so the queries need only a center,
 * unit axes and world-unit sizes. Box queries turn points into box space with ToLocal, while a
 * capsule is treated as a core segment with a radius around it. Overlap orders its pair by kind,
 * so each mixed pair needs one test only. Surfaces count as touching in Overlap but as outside in
 * ContainsStrictly.
 */
#include "platform/physics/WorldShape.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace platform::phys {

namespace {

float Max3(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Transform::lossyScale (its rotation undone from its matrix, the diagonal read), with the same products summed in
// the same order, but only the three entries read: a moved collider asks for it on every physics step.
Vec3 LossyScale(const Transform& t, const Quat& rotation) {
    const Mat4 a = glm::mat4_cast(glm::inverse(rotation));
    const Mat4& b = t.localToWorldMatrix();
    // glm indexes matrices as [column][row], so this is row j of a times column j of b. Any shear
    // left off the diagonal is dropped.
    auto diagonal = [&](int j) { return a[0][j] * b[j][0] + a[1][j] * b[j][1] + a[2][j] * b[j][2] + a[3][j] * b[j][3]; };
    return {diagonal(0), diagonal(1), diagonal(2)};
}

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A capsule no longer than its caps has a core of zero length; returning its start avoids
    // dividing by zero.
    if (len2 <= 0.0f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

float DistSqPointSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 d = p - ClosestOnSegment(p, a, b);
    return glm::dot(d, d);
}

// Squared distance between segments p1-q1 and p2-q2 (closest points of two segments).
float DistSqSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    // Compared with squared lengths, so a segment of length 1e-6 or less is treated as a point.
    constexpr float kEps = 1e-12f;
    float s = 0, t = 0;
    if (a <= kEps && e <= kEps) {
        s = t = 0;
    } else if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // A zero denominator means parallel segments, where no single s is best; 0 is taken
            // and t is fitted to it.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // This is the best t for the chosen s. If it falls off the second segment, t is pinned
            // to that end and s is solved again for the pinned point; keeping the old s could
            // overstate the distance.
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(d, d);
}

// The axes have unit length, so projecting onto them undoes the rotation while distances stay in
// world units.
Vec3 ToLocal(const WorldShape& s, const Vec3& p) {
    const Vec3 d = p - s.center;
    return {glm::dot(d, s.axes[0]), glm::dot(d, s.axes[1]), glm::dot(d, s.axes[2])};
}

Vec3 ToWorldDir(const WorldShape& s, const Vec3& v) { return s.axes[0] * v.x + s.axes[1] * v.y + s.axes[2] * v.z; }

float DistSqPointBoxLocal(const Vec3& p, const Vec3& h) {
    // Keeps only how far the point sticks out on each axis, so inside the box the result is 0.
    // With h = (1, 1, 1), the point (3, 0, 0) gives q = (2, 0, 0) and a squared distance of 4.
    const Vec3 q = glm::max(glm::abs(p) - h, Vec3(0.0f));
    return glm::dot(q, q);
}

// Whether the segment a-b (box space) crosses the box of half extents h.
bool SegmentHitsBoxLocal(const Vec3& a, const Vec3& b, const Vec3& h) {
    // t0 to t1 is the part of the segment inside all slabs checked so far. On an axis with a = -3,
    // b = 1 and h = 1, the slab is entered at 0.5 and left at 1.
    float t0 = 0, t1 = 1;
    const Vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this slab never crosses its planes, so its start alone decides,
        // and the division by almost zero is avoided.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(a[i]) > h[i]) return false;
            continue;
        }
        float u = (-h[i] - a[i]) / d[i], v = (h[i] - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

bool OverlapBoxBox(const WorldShape& a, const WorldShape& b) {
    // Separating axes: 3 + 3 face normals, 9 edge cross products. The small bias keeps near-parallel edge axes
    // from producing false separations.
    float R[3][3], AbsR[3][3];
    constexpr float kBias = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // R holds b's axes as seen from a, which lets the projections below reuse the same
            // nine dot products.
            R[i][j] = glm::dot(a.axes[i], b.axes[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kBias;
        }
    const Vec3 tw = b.center - a.center;
    const float t[3] = {glm::dot(tw, a.axes[0]), glm::dot(tw, a.axes[1]), glm::dot(tw, a.axes[2])};
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;
    float ra, rb;
    for (int i = 0; i < 3; ++i) {
        ra = ea[i];
        rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        // The boxes are apart on an axis when their centers lie farther apart than both projected
        // half sizes. Aligned unit cubes reach about 0.5 + 0.5, so centers 1.1 apart are separated
        // and centers 1 apart still touch.
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        rb = eb[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is a's edge i crossed with b's edge j. It is perpendicular to both, so only
            // the other two extents of each box contribute to the radii.
            ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool OverlapSegmentBox(const Vec3& p, const Vec3& q, float r, const WorldShape& box) {
    const Vec3 a = ToLocal(box, p), b = ToLocal(box, q);
    const Vec3& h = box.halfExtents;
    if (SegmentHitsBoxLocal(a, b, h)) return true;
    // The distance from a point sliding along the segment to the box is convex in the slide: golden-section search.
    const float r2 = r * r;
    auto f = [&](float t) { return DistSqPointBoxLocal(a + (b - a) * t, h); };
    constexpr float kInvPhi = 0.6180339887f;
    float lo = 0, hi = 1;
    // The probes start near 0.382 and 0.618. Because 0.618 squared is 0.382, the surviving probe
    // sits where the shortened interval needs one, and each round costs a single new evaluation.
    // After 48 rounds the interval is about 1e-10 of its start.
    float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int it = 0; it < 48; ++it) {
        if (std::min(f1, f2) <= r2) return true;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = f(x2);
        }
    }
    // The probes stay between the ends, yet the nearest point may be an end itself, so t = 0 and t
    // = 1 are tested too.
    return std::min({f1, f2, f(0.0f), f(1.0f)}) <= r2;
}

// Solves t² + 2bt + cc = 0, which requires d to have unit length. From (-5, 0, 0) along +X to a
// unit sphere at the origin, b = -5, cc = 24 and disc = 1, so t = 4.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
    const Vec3 m = o - c;
    const float b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
    // The origin is outside and the ray points away from the center, so both roots lie behind it.
    if (cc > 0 && b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    // An origin already inside has a negative near root, which becomes distance 0.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

}  // namespace

WorldShape WorldShape::From(const ColliderShape& local, const Transform& t) {
    WorldShape s;
    s.kind = local.kind;
    const Mat4& m = t.localToWorldMatrix();
    s.center = Vec3(m * Vec4(local.center, 1.0f));
    s.rotation = t.rotation();
    const glm::mat3 r = glm::mat3_cast(s.rotation);
    // The axes come from the rotation alone and stay unit length, as ToLocal needs; scale goes
    // into the sizes only.
    for (int i = 0; i < 3; ++i) s.axes[i] = r[i];
    const Vec3 scale = glm::abs(LossyScale(t, s.rotation));
    switch (local.kind) {
        case ShapeKind::Box: s.halfExtents = glm::abs(local.size) * scale * 0.5f; break;
        case ShapeKind::Sphere: s.radius = std::fabs(local.radius) * Max3(scale); break;
        case ShapeKind::Capsule: {
            // An axis index outside 0 to 2 falls back to Y, which also keeps the array accesses
            // below in range.
            s.axis = local.axis >= 0 && local.axis < 3 ? local.axis : 1;
            const int o1 = (s.axis + 1) % 3, o2 = (s.axis + 2) % 3;
            s.radius = std::fabs(local.radius) * std::max(scale[o1], scale[o2]);
            const float length = std::fabs(local.height) * scale[s.axis];
            // The height includes both caps. Height 2 with radius 0.5 leaves a half segment of
            // 0.5; height 1 with radius 1 would go negative and is held at 0, which makes the
            // capsule a sphere.
            s.halfSegment = std::max(0.0f, length * 0.5f - s.radius);
            break;
        }
    }
    return s;
}

Aabb WorldShape::Bounds() const {
    switch (kind) {
        case ShapeKind::Box: {
            Vec3 e(0.0f);
            // Each box axis adds its reach along the world axes. A cube with half extents 0.5
            // turned 45 degrees about Y reaches about 0.354 + 0.354 = 0.707 along X.
            for (int i = 0; i < 3; ++i) e += glm::abs(axes[i]) * halfExtents[i];
            return Aabb::Around(center, e);
        }
        case ShapeKind::Sphere: return Aabb::Around(center, Vec3(radius));
        case ShapeKind::Capsule:
        default: {
            const Vec3 half = glm::abs(axes[axis]) * halfSegment;
            return Aabb::Around(center, half + Vec3(radius));
        }
    }
}

bool WorldShape::ContainsStrictly(const Vec3& p) const {
    switch (kind) {
        case ShapeKind::Box: {
            const Vec3 l = glm::abs(ToLocal(*this, p));
            return l.x < halfExtents.x && l.y < halfExtents.y && l.z < halfExtents.z;
        }
        case ShapeKind::Sphere: {
            const Vec3 d = p - center;
            return glm::dot(d, d) < radius * radius;
        }
        case ShapeKind::Capsule:
        default: return DistSqPointSegment(p, SegmentStart(), SegmentEnd()) < radius * radius;
    }
}

Vec3 WorldShape::ClosestPoint(const Vec3& p) const {
    switch (kind) {
        case ShapeKind::Box: {
            // Clamping changes only the coordinates beyond a face, so a point inside comes back as
            // itself, up to rounding.
            const Vec3 l = glm::clamp(ToLocal(*this, p), -halfExtents, halfExtents);
            return center + ToWorldDir(*this, l);
        }
        case ShapeKind::Sphere: {
            const Vec3 d = p - center;
            const float len2 = glm::dot(d, d);
            // Besides keeping inner points unchanged, this return guards the division below: a
            // point at the center has zero length.
            if (len2 <= radius * radius) return p;
            return center + d * (radius / std::sqrt(len2));
        }
        case ShapeKind::Capsule:
        default: {
            const Vec3 q = ClosestOnSegment(p, SegmentStart(), SegmentEnd());
            const Vec3 d = p - q;
            const float len2 = glm::dot(d, d);
            if (len2 <= radius * radius) return p;
            return q + d * (radius / std::sqrt(len2));
        }
    }
}

bool WorldShape::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, float& distance,
                         Vec3& normal) const {
    // A start exactly on the surface passes this test and can still hit at distance 0.
    if (ContainsStrictly(origin)) return false;
    switch (kind) {
        case ShapeKind::Box: {
            const Vec3 o = ToLocal(*this, origin);
            const Vec3 d(glm::dot(dir, axes[0]), glm::dot(dir, axes[1]), glm::dot(dir, axes[2]));
            float tEnter = 0, tExit = maxDistance;
            int enterAxis = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < 1e-12f) {
                    if (std::fabs(o[i]) > halfExtents[i]) return false;
                    continue;
                }
                float u = (-halfExtents[i] - o[i]) / d[i], v = (halfExtents[i] - o[i]) / d[i];
                if (u > v) std::swap(u, v);
                // Starting tEnter at 0 and accepting equality lets a ray that begins on a face and
                // heads inward record that face. Planes behind the origin have a negative u and
                // never set enterAxis.
                if (u >= tEnter) {
                    tEnter = u;
                    enterAxis = i;
                }
                tExit = std::min(tExit, v);
                if (tEnter > tExit) return false;
            }
            // No entering face: the ray starts on the surface and leaves or slides along it.
            if (enterAxis < 0) return false;
            // The normal points against the ray: moving along +axis enters through the negative
            // face.
            normal = axes[enterAxis] * (d[enterAxis] < 0 ? 1.0f : -1.0f);
            distance = tEnter;
            return distance <= maxDistance;
        }
        case ShapeKind::Sphere: {
            float t;
            if (!RaySphere(origin, dir, center, radius, t) || t > maxDistance) return false;
            distance = t;
            const Vec3 n = origin + dir * t - center;
            const float len = glm::length(n);
            // With a zero radius the hit point can be the center itself, which gives no direction,
            // so the normal faces back along the ray.
            normal = len > 0 ? n / len : -dir;
            return true;
        }
        case ShapeKind::Capsule:
        default: {
            // Union of a side cylinder and two end spheres: the first entry is the earliest of the three.
            const Vec3 a = SegmentStart(), b = SegmentEnd();
            float best = maxDistance;
            bool hit = false;
            float t;
            if (RaySphere(origin, dir, a, radius, t) && t <= best) best = t, hit = true;
            if (RaySphere(origin, dir, b, radius, t) && t <= best) best = t, hit = true;
            const Vec3 ba = b - a, oa = origin - a;
            const float baba = glm::dot(ba, ba), bard = glm::dot(ba, dir), baoa = glm::dot(ba, oa);
            const float qa = baba - bard * bard;
            // A ray parallel to the core, or a core of zero length, cannot enter through the side;
            // the end spheres cover it.
            if (baba > 0 && qa > 1e-12f * baba) {
                const float qb = baba * glm::dot(dir, oa) - baoa * bard;
                const float qc = baba * glm::dot(oa, oa) - baoa * baoa - radius * radius * baba;
                const float h = qb * qb - qa * qc;
                if (h >= 0) {
                    // Entry into the endless cylinder around the core. With ba = (0, 2, 0), radius
                    // 0.5, dir = +X and oa = (-3, 1, 0), qa = 4, qb = -12, qc = 35 and h = 4, so
                    // tc = (12 - 2) / 4 = 2.5.
                    const float tc = (-qb - std::sqrt(h)) / qa;
                    const float y = baoa + tc * bard;
                    // y is the position along the core scaled by its squared length, so 0 to baba
                    // spans the cap centers. Entries beyond that belong to the end spheres.
                    if (tc >= 0 && y > 0 && y < baba && tc <= best) best = tc, hit = true;
                }
            }
            if (!hit) return false;
            distance = best;
            const Vec3 p = origin + dir * best;
            // Measuring from the nearest core point gives the right normal for side and cap hits
            // alike.
            const Vec3 n = p - ClosestOnSegment(p, a, b);
            const float len = glm::length(n);
            normal = len > 0 ? n / len : -dir;
            return true;
        }
    }
}

bool WorldShape::Overlap(const WorldShape& a, const WorldShape& b) {
    const WorldShape* x = &a;
    const WorldShape* y = &b;
    // Relies on the enum values following this order; a box is then always x in a mixed pair.
    if (x->kind > y->kind) std::swap(x, y);  // Box < Sphere < Capsule
    switch (x->kind) {
        case ShapeKind::Box:
            switch (y->kind) {
                case ShapeKind::Box: return OverlapBoxBox(*x, *y);
                case ShapeKind::Sphere: return DistSqPointBoxLocal(ToLocal(*x, y->center), x->halfExtents) <= y->radius * y->radius;
                case ShapeKind::Capsule: return OverlapSegmentBox(y->SegmentStart(), y->SegmentEnd(), y->radius, *x);
            }
            break;
        case ShapeKind::Sphere: {
            // Round shapes touch when their cores are no farther apart than the summed radii:
            // radii 0.5 and 1 with centers 1.5 apart compare 2.25 with 2.25 and overlap.
            const float r = x->radius + y->radius;
            if (y->kind == ShapeKind::Sphere) {
                const Vec3 d = x->center - y->center;
                return glm::dot(d, d) <= r * r;
            }
            return DistSqPointSegment(x->center, y->SegmentStart(), y->SegmentEnd()) <= r * r;
        }
        case ShapeKind::Capsule: {
            const float r = x->radius + y->radius;
            return DistSqSegmentSegment(x->SegmentStart(), x->SegmentEnd(), y->SegmentStart(), y->SegmentEnd()) <= r * r;
        }
    }
    return false;
}

}  // namespace platform::phys
