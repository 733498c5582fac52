/*
 * Implements the colour, angle and rotation helpers. Angles enter and leave in degrees and become
 * radians only around the trigonometric calls. Euler and ToEuler rest on the same Y * X * Z
 * product, so a change of order in one needs the matching change in the other.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

#include "platform/core/StableMath.h"

namespace platform {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Color::operator==(const Color& o) const {
    float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

namespace math {

bool Approximately(const Vec3& a, const Vec3& b) {
    Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
bool Approximately(const Vec2& a, const Vec2& b) {
    Vec2 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

Quat AngleAxis(float degrees, const Vec3& axis) { return stable::AngleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

Quat Euler(const Vec3& d) {
    Quat qx = stable::AngleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = stable::AngleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = stable::AngleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    // The rightmost factor acts on a vector first, which gives the order Z, X, Y.
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input: -450 leaves -90, which becomes 270.
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Tiny negative angles would read as 359.99999: fold them back to zero.
    if (360.0f - r < 1e-4f) r = 0.0f;
    return r;
}

Vec3 ToEuler(const Quat& qin) {
    Quat q = glm::normalize(qin);
    glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    auto M = [&](int row, int col) { return m[col][row]; };
    // In the Y * X * Z matrix this element is -sin(x). Rounding can push it slightly past 1, where
    // the arcsine has no value, hence the clamp.
    float sx = std::clamp(-M(1, 2), -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) < 0.999999f) {
        x = platform::stable::Asin(sx);
        y = platform::stable::Atan2(M(0, 2), M(2, 2));
        z = platform::stable::Atan2(M(1, 0), M(1, 1));
    } else {
        // Gimbal lock: fold Z into Y.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        z = 0;
        // With x at +90 degrees only y - z can be recovered, at -90 only y + z. Euler (90, 30, 10)
        // therefore reads back as (90, 20, 0), which is the same rotation.
        y = sx > 0 ? platform::stable::Atan2(M(0, 1), M(0, 0)) : platform::stable::Atan2(-M(0, 1), M(0, 0));
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = glm::normalize(forward);
    // A zero forward turns into NaN when normalised; the identity rotation is returned for it.
    if (!std::isfinite(f.x) || glm::dot(f, f) < 1e-12f) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(1, 0, 0), f);  // forward parallel to up
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u is one too. The given up only steers the roll
    // and need not be perpendicular to forward.
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
    // keeps Acos in its domain, and the next line reports angles under about 0.16 degrees as
    // exactly 0.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * platform::stable::Acos(d) * kRad2Deg;
}

float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }
float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 repeats to 20; from 10 to 350 it is 340, which becomes
    // -20. Exactly half a turn stays +180.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace math
}  // namespace platform
