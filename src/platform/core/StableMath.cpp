/*
 * Computes the elementary functions from a few double-precision cores, each of which shrinks its
 * argument to a small range, evaluates a polynomial or series there and undoes the shrinking. The
 * float functions at the end widen their input, call a core and narrow through F. Powers and cube
 * roots go through Log2d and Exp2d, arcsine and arccosine through Atan2d, and the quaternion and
 * matrix helpers through the functions above them.
 */
#include "platform/core/StableMath.h"

#include <cmath>
#include <limits>

namespace platform::stable {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kLn2 = 0.693147180559945309417;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rounds to the nearest integer, halves away from zero, with arithmetic alone (|x| < 2^52).
double Nearest(double x) {
    // For 2.5, t is 2 and f is 0.5, giving 3; -2.5 gives -3.
    const double t = std::trunc(x);
    const double f = x - t;
    return f >= 0.5 ? t + 1 : f <= -0.5 ? t - 1 : t;
}

// sin and cos on [-pi/4, pi/4]: the polynomials of fdlibm's kernels.
double SinKernel(double x) {
    const double z = x * x;
    const double r = 8.33333333332248946124e-03 +
                     z * (-1.98412698298579493134e-04 +
                          z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)));
    return x + x * z * (-1.66666666666666324348e-01 + z * r);
}
double CosKernel(double x) {
    const double z = x * x;
    const double r =
        z * (4.16666666666666019037e-02 +
             z * (-1.38888888888741095749e-03 +
                  z * (2.48015872894767294178e-05 +
                       z * (-2.75573143513906633035e-07 + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    return 1.0 - 0.5 * z + z * r;
}

// x = n * pi/2 + r with |r| <= pi/4 (about). pi/2 in three parts, the first with 33 bits so that n * part is exact.
double Reduce(double x, long long& n) {
    // Already within the kernels' range, so x passes through without any reduction error.
    if (std::fabs(x) < 0.785398163397448) {
        n = 0;
        return x;
    }
    // The factor is 2 / pi, so k counts quarter turns: x = 3 gives 1.91, hence k = 2 and r = 3 -
    // pi = -0.1416.
    const double k = Nearest(x * 0.636619772367581343076);
    n = static_cast<long long>(k);
    // The largest part goes first so that the leading digits cancel; the smaller parts then
    // restore the bits of pi/2 that it lacks.
    return ((x - k * 1.57079632673412561417e+00) - k * 6.07710050630396597660e-11) - k * 2.02226624871116645580e-21;
}

void SinCos(double x, double& s, double& c) {
    // Stopping here also keeps infinity and NaN away from the integer cast in Reduce, which would
    // be undefined for them.
    if (!std::isfinite(x)) {
        s = c = kNaN;
        return;
    }
    // Beyond a million radians (never in the game) the argument is first taken modulo 2 pi, exactly as stored.
    if (std::fabs(x) > 1.0e6) x = std::fmod(x, 2 * kPi);
    long long n = 0;
    const double r = Reduce(x, n);
    const double sr = SinKernel(r), cr = CosKernel(r);
    // The low two bits of n give the quadrant, for negative n too: -1 & 3 is 3. For x = 3, n is 2,
    // so s = -sin(-0.1416) = 0.1411.
    switch (n & 3) {
        case 0: s = sr, c = cr; break;
        case 1: s = cr, c = -sr; break;
        case 2: s = -sr, c = -cr; break;
        default: s = -cr, c = sr; break;
    }
}

// e^r for |r| <= 0.35: its Taylor series to where the terms drop below a double's rounding.
double ExpSmall(double r) {
    double term = 1, sum = 1;
    for (int k = 1; k <= 17; ++k) {
        term = term * r / k;
        sum += term;
    }
    return sum;
}

double Exp2d(double x) {
    if (std::isnan(x)) return x;
    // Past these bounds the result overflows or vanishes in a double anyway, and the cast of n to
    // int below stays in range.
    if (x > 1100) return std::numeric_limits<double>::infinity();
    if (x < -1100) return 0;
    // Splits 2^x into 2^n * e^((x - n) * ln 2): 3.3 gives n = 3 and 8 * 1.2311 = 9.849. Since |x -
    // n| is at most 0.5, ExpSmall gets at most about 0.347.
    const double n = Nearest(x);
    return std::ldexp(ExpSmall((x - n) * kLn2), static_cast<int>(n));
}

double Expd(double x) {
    if (std::isnan(x)) return x;
    if (x > 800) return std::numeric_limits<double>::infinity();
    if (x < -800) return 0;
    // Counts in units of ln 2: x = 1 gives n = 1 and r = 0.3069, and 2 * e^0.3069 = 2.718.
    const double n = Nearest(x / kLn2);
    // ln 2 in two parts: n times the first is exact.
    const double r = (x - n * 6.93147180369123816490e-01) - n * 1.90821492927058770002e-10;
    return std::ldexp(ExpSmall(r), static_cast<int>(n));
}

double Log2d(double x) {
    if (std::isnan(x) || x < 0) return kNaN;
    if (x == 0) return -std::numeric_limits<double>::infinity();
    if (std::isinf(x)) return x;
    int e = 0;
    double m = std::frexp(x, &e);  // exact: m in [0.5, 1)
    // Centres m around 1 so that s stays small. For x = 8, 0.5 * 2^4 becomes 1 * 2^3; then s is 0
    // and the result is exactly 3.
    if (m < 0.70710678118654752440) {
        m *= 2;
        --e;
    }
    // ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (m - 1) / (m + 1), s2 = s * s;
    double sum = 0;
    // Horner's scheme from the highest term, 1/25, down to 1/3.
    for (int k = 12; k >= 1; --k) sum = sum * s2 + 1.0 / (2 * k + 1);
    const double ln = 2 * s * (1 + s2 * sum);
    return e + ln / kLn2;
}

// fdlibm's arctangent: the argument brought to [-7/16, 7/16] through atan(1/2), atan(1), atan(3/2) and atan(inf).
double Atand(double x) {
    static constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                         9.82793723247329054082e-01, 1.57079632679489655800e+00};
    static constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                         1.39033110312309984516e-17, 6.12323399573676603587e-17};
    static constexpr double kT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
                                    -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                                    6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
                                    -3.65315727442169155270e-02, 1.62858201153657823623e-02};
    if (std::isnan(x)) return x;
    const bool negative = std::signbit(x);  // atan(-0) is -0
    double a = std::fabs(x);
    // Index of the reference angle taken out of the argument; -1 means none was. For a = 1, id is
    // 1 and the reduced a is 0, which leaves pi/4 from the tables.
    int id = -1;
    if (a > 0.4375) {
        if (a < 1.1875) {
            if (a < 0.6875) id = 0, a = (2 * a - 1) / (2 + a);
            else id = 1, a = (a - 1) / (a + 1);
        } else if (a < 2.4375) {
            id = 2, a = (a - 1.5) / (1 + 1.5 * a);
        } else {
            id = 3, a = std::isinf(a) ? 0.0 : -1.0 / a;
        }
    }
    const double z = a * a, w = z * z;
    const double s1 = z * (kT[0] + w * (kT[2] + w * (kT[4] + w * (kT[6] + w * (kT[8] + w * kT[10])))));
    const double s2 = w * (kT[1] + w * (kT[3] + w * (kT[5] + w * (kT[7] + w * kT[9]))));
    // The low part of the reference angle joins the small correction first; added straight to the
    // high part it would be rounded away.
    const double r = id < 0 ? a - a * (s1 + s2) : kAtanHi[id] - ((a * (s1 + s2) - kAtanLo[id]) - a);
    return negative ? -r : r;
}

double Atan2d(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    // The signs of the zeros decide: y = 0 with x = -0 gives pi, y = -0 with x = 0 gives -0.
    if (x == 0 && y == 0) return std::signbit(x) ? std::copysign(kPi, y) : std::copysign(0.0, y);
    if (x == 0) return y > 0 ? kHalfPi : -kHalfPi;
    // Here y / x would be NaN, so the diagonals are returned directly.
    if (std::isinf(x) && std::isinf(y))
        return std::copysign(x > 0 ? kPi / 4 : 3 * kPi / 4, y);
    const double a = Atand(y / x);
    if (x > 0) return a;
    // Atand only covers the right half plane, so a negative x needs half a turn more: y = 1, x =
    // -1 gives -pi/4 + pi = 3pi/4. The sign bit sends y = -0 to -pi.
    return y >= 0 && !std::signbit(y) ? a + kPi : a - kPi;
}

float F(double v) { return static_cast<float>(v); }

}  // namespace

float Sin(float x) {
    double s, c;
    SinCos(x, s, c);
    return F(s);
}

float Cos(float x) {
    double s, c;
    SinCos(x, s, c);
    return F(c);
}

float Tan(float x) {
    double s, c;
    SinCos(x, s, c);
    return F(s / c);
}

float Asin(float x) {
    // Written as a negated test so that NaN, which fails every ordered comparison, is caught as
    // well.
    if (!(std::fabs(x) <= 1)) return F(kNaN);
    const double d = x;
    // The product form keeps the digits that 1 - d * d would lose to rounding when |d| is close to
    // 1.
    return F(Atan2d(d, std::sqrt((1 - d) * (1 + d))));
}

float Acos(float x) {
    if (!(std::fabs(x) <= 1)) return F(kNaN);
    const double d = x;
    return F(Atan2d(std::sqrt((1 - d) * (1 + d)), d));
}

float Atan(float x) { return F(Atand(x)); }
float Atan2(float y, float x) { return F(Atan2d(y, x)); }
float Exp(float x) { return F(Expd(x)); }
float Exp2(float x) { return F(Exp2d(x)); }
float Log2(float x) { return F(Log2d(x)); }

float Pow(float base, float exponent) {
    const double b = base, e = exponent;
    if (e == 0 || b == 1) return 1;
    if (std::isnan(b) || std::isnan(e)) return F(kNaN);
    const bool integral = std::trunc(e) == e;
    // Log2d gives NaN for negative input, so the magnitude comes from -b and the sign from the
    // exponent's parity: (-2)^3 gives 8, then -8.
    if (b < 0) {
        if (!integral) return F(kNaN);
        const double r = Exp2d(e * Log2d(-b));
        return F(std::fmod(std::fabs(e), 2.0) == 1.0 ? -r : r);
    }
    if (b == 0) return e > 0 ? 0.0f : std::numeric_limits<float>::infinity();
    return F(Exp2d(e * Log2d(b)));
}

float Cbrt(float x) {
    if (x == 0 || !std::isfinite(x)) return x;
    const double a = std::fabs(static_cast<double>(x));
    double y = Exp2d(Log2d(a) / 3);
    y = y - (y * y * y - a) / (3 * y * y);  // one Newton step, to a double's accuracy
    return F(x < 0 ? -y : y);
}

Quat AngleAxis(float radians, const Vec3& axis) {
    double s, c;
    SinCos(static_cast<double>(radians * 0.5f), s, c);
    return Quat(F(c), axis * F(s));
}

Mat4 PerspectiveLH(float fovy, float aspect, float zNear, float zFar) {
    const float tanHalf = Tan(fovy / 2.0f);
    Mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    // After division by w, which is the view depth, zNear lands on -1 and zFar on 1. With planes 1
    // and 3 the terms are 2 and -3: (2 * 1 - 3) / 1 = -1 and (2 * 3 - 3) / 3 = 1.
    m[2][2] = (zFar + zNear) / (zFar - zNear);
    m[2][3] = 1.0f;
    m[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
    return m;
}

Quat Slerp(const Quat& x, const Quat& y, float a) {
    Quat z = y;
    float cosTheta = glm::dot(x, y);
    // A quaternion and its negative are the same rotation; flipping one takes the shorter arc.
    if (cosTheta < 0) {
        z = -y;
        cosTheta = -cosTheta;
    }
    // Nearly equal rotations are mixed linearly, because Sin(angle) would approach zero as the
    // divisor below.
    if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon())
        return Quat(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a), glm::mix(x.z, z.z, a));
    const float angle = Acos(cosTheta);
    return (Sin((1.0f - a) * angle) * x + Sin(a * angle) * z) / Sin(angle);
}

}  // namespace platform::stable
