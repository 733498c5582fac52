#pragma once
// Rotation arithmetic of the tween engine: Euler rotations (Z, then X, then Y, as math::Euler) built from the
// sines and cosines of half angles, computed for many angles at once.
#include <cstddef>

#include "platform/core/Math.h"

namespace platform::motion {

// Sine and cosine of half of each of n angles in degrees, within about a float's rounding of the exact values
// (the library functions applied to the angle in radians lose more for large angles). Works four at a time: the
// arrays must hold n rounded up to a multiple of four, and the angles past n be set (to anything finite).
void HalfAngleSinCos(const float* degrees, float* s, float* c, size_t n);

// One angle; the same values as the batch.
inline void HalfAngleSinCos(float degrees, float& s, float& c) {
    const float d[4] = {degrees, 0, 0, 0};
    float sn[4], cs[4];
    HalfAngleSinCos(d, sn, cs, 1);
    s = sn[0];
    c = cs[0];
}

// The same rotation as math::Euler(x, y, z) from the half-angle sines s and cosines c of x, y, z, without its
// three quaternion products.
inline Quat EulerFromHalfAngles(const float s[3], const float c[3]) {
    const float sx = s[0], sy = s[1], sz = s[2], cx = c[0], cy = c[1], cz = c[2];
    return Quat(cy * cx * cz + sy * sx * sz, cy * sx * cz + cx * sy * sz, cx * sy * cz - cy * sx * sz,
                cy * cx * sz - sx * sy * cz);
}

// Euler angles of rotations in blocks of four: block[axis][lane] holds axis (0 = x) of rotation 4 k + lane.
using EulerBlock = float[3][4];

// The rotations of n sets of Euler angles in degrees, as EulerFromHalfAngles of HalfAngleSinCos of each angle,
// four at a time; an axis at 0 in a whole block costs nothing. Reads whole blocks: the lanes past n must hold
// finite angles. Writes n.
void EulerRotations(const EulerBlock* angles, Quat* out, size_t n);

}  // namespace platform::motion
