#pragma once
// Engine math: GLM types under the engine's conventions (left-handed, Y up, Z forward, X right;
// Euler angles in degrees applied Z, then X, then Y).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    Vec4 ToVec4() const { return {r, g, b, a}; }
    bool operator==(const Color& o) const;  // squared distance below 1e-10
    bool operator!=(const Color& o) const { return !(*this == o); }
};

namespace math {
// Largest coordinate or size the world works with. Far below float overflow on purpose: Bullet's bounding-volume
// trees corrupt themselves long before that (at about 1e13), and single precision is already coarse out here.
constexpr float kWorldLimit = 1.0e6f;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// Vector equality as the game expects it: squared distance below 1e-10.
bool Approximately(const Vec3& a, const Vec3& b);
bool Approximately(const Vec2& a, const Vec2& b);

// Rotation from Euler degrees applied Z, then X, then Y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation that looks along forward with the given up (Z forward, Y up).
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
float Angle(const Quat& a, const Quat& b);  // degrees

float Repeat(float t, float length);
float DeltaAngle(float current, float target);  // shortest signed difference in degrees
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
}  // namespace math

}  // namespace platform
