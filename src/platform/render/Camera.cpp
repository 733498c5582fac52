/*
 * Keeps cameras registered with the world's RenderScene, converts between world and screen
 * positions, and steers the main camera from virtual cameras. The conversions start from state(),
 * a snapshot built from the transform, lens fields and screen size. In LateUpdate the main camera
 * picks a virtual camera, blends towards it when the pick changes, and writes the result into its
 * own transform and fieldOfView, which later snapshots then read.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StableMath.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/RenderScene.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

PR_REGISTER_COMPONENT(Camera);

void Camera::Fields(FieldVisitor& f) {
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("backgroundColor", backgroundColor);
    f("followVirtualCameras", followVirtualCameras);
    f("blendTime", blendTime);
    f("referenceAspect", referenceAspect);
}

void Camera::OnEnable() {
    RenderScene& s = RenderScene::Of(world());
    s.cameras.Add(this, sceneSlot_);
    enableStamp_ = s.NextEnableStamp();
}

void Camera::OnDisable() {
    if (RenderScene* s = RenderScene::Find(world())) s->cameras.Remove(sceneSlot_);
}

Camera* Camera::main(World& world) {
    RenderScene* s = RenderScene::Find(world);
    if (!s) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : s->cameras.items()) {
        if (c->sceneObject().tag() == "MainCamera") return c;
        // The list reorders on removal; the earliest enabled camera is the stable fallback.
        if (!first || c->enableStamp_ < first->enableStamp_) first = c;
    }
    return first;
}

// At least 1, so the divisions by width and height below stay defined for an empty screen.
int Camera::pixelWidth() const { return std::max(1, const_cast<Camera*>(this)->world().screen().width()); }
int Camera::pixelHeight() const { return std::max(1, const_cast<Camera*>(this)->world().screen().height()); }

CameraState Camera::state() const {
    CameraState s;
    s.position = transform().position();
    s.rotation = transform().rotation();
    s.fieldOfView = screenFieldOfView();
    s.nearClip = nearClipPlane;
    s.farClip = farClipPlane;
    s.width = pixelWidth();
    s.height = pixelHeight();
    s.Update();
    return s;
}

float Camera::screenFieldOfView() const {
    const float a = aspect();
    // On a screen narrower than referenceAspect the vertical angle widens to keep the horizontal
    // view. With 90 degrees, a reference of 2 and an aspect of 1, half becomes tan(45) * 2 = 2,
    // giving about 127 degrees.
    if (!(referenceAspect > 0) || !(a > 0) || a >= referenceAspect) return fieldOfView;
    const float half = stable::Tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f) * referenceAspect / a;
    return glm::degrees(2.0f * stable::Atan(half));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
    CameraState s = state();
    Vec4 clip = s.viewProjection * Vec4(p, 1);
    // Distance along the view direction, negative behind the camera.
    float depth = glm::dot(p - s.position, s.forward);
    if (std::abs(clip.w) < 1e-12f) return {0, 0, depth};
    Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * s.width, (ndc.y * 0.5f + 0.5f) * s.height, depth};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    CameraState s = state();
    // Undoes the mapping in WorldToScreenPoint, with screen.z as the depth along forward: on a
    // screen 800 wide, x = 400 gives nx = 0, the centre.
    float nx = screen.x / s.width * 2 - 1, ny = screen.y / s.height * 2 - 1;
    float ty = stable::Tan(glm::radians(std::clamp(s.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    float tx = ty * float(s.width) / float(s.height);
    float z = screen.z;
    return s.position + s.right * (nx * tx * z) + s.up * (ny * ty * z) + s.forward * z;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    Vec3 nearPoint = ScreenToWorldPoint(Vec3(screen, nearClipPlane));
    Vec3 pos = transform().position();
    Vec3 d = nearPoint - pos;
    Ray r;
    r.origin = nearPoint;
    // A near plane at 0 puts the point on the camera itself, and normalizing a zero vector would
    // give NaN.
    r.direction = glm::dot(d, d) > 0 ? glm::normalize(d) : transform().forward();
    return r;
}

void Camera::LateUpdate() {
    if (!followVirtualCameras || Camera::main(world()) != this) return;
    UpdateFromVirtualCameras(world().time().deltaTime());
}

void Camera::UpdateFromVirtualCameras(float dt) {
    RenderScene* s = RenderScene::Find(world());
    VirtualCamera* best = nullptr;
    // The highest priority wins; on a tie, the larger enable stamp.
    if (s)
        for (VirtualCamera* v : s->virtualCameras.items())
            if (!best || v->priority > best->priority ||
                (v->priority == best->priority && v->enableStamp() > best->enableStamp()))
                best = v;
    if (!best) {
        // Forgetting the last one makes the next virtual camera cut in instead of blending.
        live_.Reset();
        blending_ = false;
        return;
    }
    // A best camera was found, so s is not null here.
    for (VirtualCamera* v : s->virtualCameras.items()) v->UpdateState(dt);

    Transform& t = transform();
    if (best != live_.Get()) {
        // A live camera that was destroyed still counts, so losing it blends to the next; with
        // none before, the view cuts.
        bool hadLive = static_cast<bool>(live_) || live_.IsDestroyed();
        live_ = Ref<VirtualCamera>(best);
        if (hadLive && blendTime > 0) {
            blending_ = true;
            blendElapsed_ = 0;
            blendDuration_ = blendTime;
            // The blend starts from the camera's current pose, so a switch in the middle of
            // another blend goes on without a jump.
            fromPosition_ = t.position();
            fromRotation_ = t.rotation();
            fromFov_ = fieldOfView;
        } else {
            blending_ = false;
        }
    } else if (blending_) {
        blendElapsed_ += dt;
    }

    Transform& vt = best->transform();
    Vec3 pos = vt.position();
    Quat rot = vt.rotation();
    // A virtual camera with no field of view of its own keeps the current one.
    float fov = best->fieldOfView > 0 ? best->fieldOfView : fieldOfView;
    if (blending_) {
        float u = std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
        float e = u * u * (3 - 2 * u);  // ease in-out
        pos = glm::mix(fromPosition_, pos, e);
        rot = stable::Slerp(fromRotation_, rot, e);
        fov = fromFov_ + (fov - fromFov_) * e;
        if (u >= 1) blending_ = false;
    }
    t.SetPositionAndRotation(pos, rot);
    fieldOfView = fov;
}

}  // namespace platform
