#include "platform/motion/RotationMath.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::motion {
namespace {

constexpr float kHalfRadian = math::kPi / 360.0f;  // half of one degree in radians
// Polynomials of sin and cos on [-pi/4, pi/4] (the Cephes single-precision ones).
constexpr float kS1 = -1.6666654611e-1f, kS2 = 8.3321608736e-3f, kS3 = -1.9515295891e-4f;
constexpr float kC1 = 4.166664568298827e-2f, kC2 = -1.388731625493765e-3f, kC3 = 2.443315711809948e-5f;
// Adding this rounds a float below 2^22 to an integer.
constexpr float kRound = 12582912.0f;
// Up to here the angle minus its nearest multiple of 180 degrees is exact.
constexpr float kReducible = 1.0e6f;

// Huge, infinite or NaN angles.
void Unreduced(float degrees, float& s, float& c) {
    const double a = static_cast<double>(degrees) * (3.14159265358979323846 / 360.0);
    s = static_cast<float>(std::sin(a));
    c = static_cast<float>(std::cos(a));
}

#if defined(__GNUC__)
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using U4 = uint32_t __attribute__((vector_size(16)));

constexpr F4 Splat(float v) { return F4{v, v, v, v}; }
constexpr U4 SplatU(uint32_t v) { return U4{v, v, v, v}; }

// The vector constants, as whole vectors in memory.
struct Constants {
    F4 inv180, k180, round, halfRadian, one, half, s1, s2, s3, c1, c2, c3;
    U4 magnitude, limit, bit0, bit1;
};
alignas(16) constexpr Constants kConstants = {
    Splat(1.0f / 180.0f), Splat(180.0f), Splat(kRound), Splat(kHalfRadian), Splat(1.0f), Splat(0.5f),
    Splat(kS1), Splat(kS2), Splat(kS3), Splat(kC1), Splat(kC2), Splat(kC3),
    SplatU(0x7fffffffu), SplatU(std::bit_cast<uint32_t>(kReducible)), SplatU(1), SplatU(2)};

// The constants through a pointer the compiler cannot see into: it then takes them from memory as operands,
// instead of building each one from a scalar at every use (two instructions each, for every axis of a block).
inline const Constants& Vectors() {
    const Constants* k = &kConstants;
#if defined(__x86_64__) || defined(__i386__)
    __asm__("" : "+r"(k));
#endif
    return *k;
}

// Any lane set, without a trip through memory.
inline bool Any(U4 v) {
    v |= __builtin_shufflevector(v, v, 2, 3, 0, 1);
    v |= __builtin_shufflevector(v, v, 1, 0, 3, 2);
    return v[0] != 0;
}

// Half angles of 180 degrees of the angle are quarter turns: reduce to within +-45 degrees of half angle, take the
// polynomials there, and turn the result by the quarter turns (swap sine and cosine, flip signs).
inline void Reduced(F4 degrees, F4& s, F4& c, const Constants& k) {
    const F4 n = (degrees * k.inv180 + k.round) - k.round;
    const U4 quarter = std::bit_cast<U4>(__builtin_convertvector(n, I4));
    const F4 x = (degrees - n * k.k180) * k.halfRadian;
    const F4 x2 = x * x;
    const F4 sp = x + x * x2 * (k.s1 + x2 * (k.s2 + x2 * k.s3));
    const F4 cp = k.one - k.half * x2 + x2 * x2 * (k.c1 + x2 * (k.c2 + x2 * k.c3));
    const U4 swap = U4{} - (quarter & k.bit0);
    const U4 sb = std::bit_cast<U4>(sp), cb = std::bit_cast<U4>(cp);
    const U4 so = ((sb & ~swap) | (cb & swap)) ^ ((quarter & k.bit1) << 30);
    const U4 co = ((cb & ~swap) | (sb & swap)) ^ (((quarter + k.bit0) & k.bit1) << 30);
    s = std::bit_cast<F4>(so);
    c = std::bit_cast<F4>(co);
}

// Magnitude bits at or above the limit, or NaN.
inline bool AnyOutside(F4 d, const Constants& k) {
    return Any(U4((std::bit_cast<U4>(d) & k.magnitude) >= k.limit));
}

// Lanes the reduction does not cover.
[[gnu::noinline]] void Redo(const float* degrees, float* s, float* c) {
    for (int k = 0; k < 4; ++k)
        if (!(std::fabs(degrees[k]) < kReducible)) Unreduced(degrees[k], s[k], c[k]);
}

inline void Four(const float* degrees, float* s, float* c, const Constants& k = Vectors()) {
    F4 d, sv, cv;
    std::memcpy(&d, degrees, sizeof d);
    Reduced(d, sv, cv, k);
    std::memcpy(s, &sv, sizeof sv);
    std::memcpy(c, &cv, sizeof cv);
    if (AnyOutside(d, k)) Redo(degrees, s, c);
}
#else
void Four(const float* degrees, float* s, float* c) {
    for (int k = 0; k < 4; ++k) {
        const float d = degrees[k];
        if (!(std::fabs(d) < kReducible)) {
            Unreduced(d, s[k], c[k]);
            continue;
        }
        const float n = (d * (1.0f / 180.0f) + kRound) - kRound;
        const int32_t quarter = static_cast<int32_t>(n);
        const float x = (d - n * 180.0f) * kHalfRadian;
        const float x2 = x * x;
        const float sp = x + x * x2 * (kS1 + x2 * (kS2 + x2 * kS3));
        const float cp = 1.0f - 0.5f * x2 + x2 * x2 * (kC1 + x2 * (kC2 + x2 * kC3));
        const bool swap = quarter & 1;
        s[k] = (quarter & 2) ? -(swap ? cp : sp) : (swap ? cp : sp);
        c[k] = ((quarter + 1) & 2) ? -(swap ? sp : cp) : (swap ? sp : cp);
    }
}
#endif

#if defined(__GNUC__)
// Sines and cosines of one axis of a block.
inline void AxisOfBlock(const float* degrees, F4& s, F4& c, const Constants& k) {
    F4 d;
    std::memcpy(&d, degrees, sizeof d);
    if (!Any(std::bit_cast<U4>(d))) {  // all +0, as most still axes are
        s = Splat(0.0f);
        c = k.one;
        return;
    }
    Reduced(d, s, c, k);
    if (AnyOutside(d, k)) [[unlikely]] {
        float sn[4], cs[4];
        std::memcpy(sn, &s, sizeof sn);
        std::memcpy(cs, &c, sizeof cs);
        Redo(degrees, sn, cs);
        std::memcpy(&s, sn, sizeof s);
        std::memcpy(&c, cs, sizeof c);
    }
}

void Block(const EulerBlock& angles, Quat* out, size_t count, const Constants& k) {
    if (count == 1) {
        // A lone rotation (between tweens of other kinds): its three angles in one group instead, and the
        // products of EulerFromHalfAngles lane by lane (x, y, z, w), each in the same order as there.
        const float d[4] = {angles[0][0], angles[1][0], angles[2][0], 0.0f};
        float sn[4], cs[4];
        Four(d, sn, cs, k);
        F4 s, c;  // (x, y, z, 0) and (x, y, z, 1)
        std::memcpy(&s, sn, sizeof s);
        std::memcpy(&c, cs, sizeof c);
        const F4 p1 = __builtin_shufflevector(c, c, 1, 0, 1, 1) * __builtin_shufflevector(s, c, 0, 1, 4, 4);
        const F4 m1 = __builtin_shufflevector(c, s, 2, 2, 6, 2);
        const F4 p2 = __builtin_shufflevector(c, s, 0, 1, 4, 5) * __builtin_shufflevector(s, s, 1, 0, 1, 0);
        const F4 m2 = __builtin_shufflevector(s, c, 2, 2, 6, 2);
        const U4 minus = {0, 0x80000000u, 0x80000000u, 0};  // y and z subtract
        const F4 q = p1 * m1 + std::bit_cast<F4>(std::bit_cast<U4>(p2 * m2) ^ minus);
        std::memcpy(out, &q, sizeof q);
        return;
    }
    F4 sx, sy, sz, cx, cy, cz;
    AxisOfBlock(angles[0], sx, cx, k);
    AxisOfBlock(angles[1], sy, cy, k);
    AxisOfBlock(angles[2], sz, cz, k);
    const F4 w = cy * cx * cz + sy * sx * sz, x = cy * sx * cz + cx * sy * sz, y = cx * sy * cz - cy * sx * sz,
             z = cy * cx * sz - sx * sy * cz;
    static_assert(sizeof(Quat) == sizeof(F4), "a quaternion is four floats, x first and w last");
    // Lanes to rotations: a 4 x 4 transpose, one store per rotation (its reader loads all four values at once).
    const F4 xy01 = __builtin_shufflevector(x, y, 0, 4, 1, 5), xy23 = __builtin_shufflevector(x, y, 2, 6, 3, 7);
    const F4 zw01 = __builtin_shufflevector(z, w, 0, 4, 1, 5), zw23 = __builtin_shufflevector(z, w, 2, 6, 3, 7);
    const F4 q[4] = {__builtin_shufflevector(xy01, zw01, 0, 1, 4, 5), __builtin_shufflevector(xy01, zw01, 2, 3, 6, 7),
                     __builtin_shufflevector(xy23, zw23, 0, 1, 4, 5), __builtin_shufflevector(xy23, zw23, 2, 3, 6, 7)};
    if (count == 4) {
        std::memcpy(out, q, sizeof q);
        return;
    }
    for (size_t lane = 0; lane < count; ++lane) std::memcpy(&out[lane], &q[lane], sizeof q[lane]);
}
#else
void Block(const EulerBlock& angles, Quat* out, size_t count) {
    float s[3][4], c[3][4];
    for (int a = 0; a < 3; ++a) Four(angles[a], s[a], c[a]);
    for (size_t lane = 0; lane < count; ++lane) {
        const float sn[3] = {s[0][lane], s[1][lane], s[2][lane]};
        const float cs[3] = {c[0][lane], c[1][lane], c[2][lane]};
        out[lane] = EulerFromHalfAngles(sn, cs);
    }
}
#endif

}  // namespace

void EulerRotations(const EulerBlock* angles, Quat* out, size_t n) {
#if defined(__GNUC__)
    const Constants& k = Vectors();
    for (size_t r = 0; r < n; r += 4) Block(angles[r / 4], out + r, n - r < 4 ? n - r : 4, k);
#else
    for (size_t r = 0; r < n; r += 4) Block(angles[r / 4], out + r, n - r < 4 ? n - r : 4);
#endif
}

void HalfAngleSinCos(const float* degrees, float* s, float* c, size_t n) {
    for (size_t k = 0; k < n; k += 4) Four(degrees + k, s + k, c + k);
}

}  // namespace platform::motion
