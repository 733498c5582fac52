/*
 * Derives the axes and matrices from pose, lens and pixel size, so it must run again after any of
 * those change.
 */
#include "platform/render/CameraState.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/StableMath.h"

namespace platform {

void CameraState::Update() {
    right = rotation * Vec3(1, 0, 0);
    up = rotation * Vec3(0, 1, 0);
    forward = rotation * Vec3(0, 0, 1);
    // World to camera space: the camera's own axes, +Z forward.
    Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    view = glm::inverse(world);
    float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
    // Near 0 and far 0 become 0.0001 and 0.0011, which leaves the projection a depth range.
    float n = std::max(nearClip, 1e-4f), f = std::max(farClip, n + 1e-3f);
    projection = stable::PerspectiveLH(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, n, f);
    viewProjection = projection * view;
}

}  // namespace platform
