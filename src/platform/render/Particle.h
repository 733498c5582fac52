#pragma once
#include "platform/core/Math.h"

namespace platform {

// One live particle as the system simulates it; position and velocity are in world space for world-space systems
// and in the system's local space otherwise.
struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Color startColor = Color::White();
    Color color = Color::White();  // current: start colour x colour over lifetime
    float startSize = 1;
    float size = 1;  // current
    float startLifetime = 1;
    float remainingLifetime = 1;
};

}  // namespace platform
