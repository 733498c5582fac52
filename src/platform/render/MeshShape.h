#pragma once
#include "platform/core/Fields.h"

namespace platform {

// The shapes the mesh generator makes; all are centred on the origin with unit size unless a size says otherwise.
enum class MeshShape { None, Cube, Sphere, Cylinder, Capsule, Torus, Cone, Plane, RoundedBox, Quad };

}  // namespace platform

PR_ENUM_NAMES(platform::MeshShape, {"None", 0}, {"Cube", 1}, {"Sphere", 2}, {"Cylinder", 3}, {"Capsule", 4},
              {"Torus", 5}, {"Cone", 6}, {"Plane", 7}, {"RoundedBox", 8}, {"Quad", 9});
