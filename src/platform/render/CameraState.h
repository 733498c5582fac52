#pragma once
#include "platform/core/Math.h"

namespace platform {

// Everything the frame needs to know about the viewpoint, in engine conventions (left-handed, +Z forward).
struct CameraState {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f, farClip = 1000;
    int width = 1, height = 1;  // pixels
    Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};

    // Fills the directions and matrices from position, rotation, lens and size.
    void Update();
};

}  // namespace platform
