#pragma once
// The transcendental functions the simulation uses, with the same results on every build. The C libraries differ in
// the last bit of sinf, exp2f and the like (glibc natively, musl in the browser), and a tween or camera that differs
// by one bit makes a run differ. These are computed from IEEE additions, multiplications, divisions and square
// roots alone (in double, rounded once to float), which every target does alike; each is within one float rounding
// of the exact value for the arguments the game gives (angles below a million radians).
#include "platform/core/Math.h"

namespace platform::stable {

float Sin(float x);
float Cos(float x);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);
float Exp(float x);
float Exp2(float x);
float Log2(float x);
float Pow(float base, float exponent);
float Cbrt(float x);

// glm's angleAxis, perspectiveLH_NO and slerp with the functions above.
Quat AngleAxis(float radians, const Vec3& unitAxis);
Mat4 PerspectiveLH(float fovyRadians, float aspect, float zNear, float zFar);
Quat Slerp(const Quat& a, const Quat& b, float t);

}  // namespace platform::stable
