#pragma once
// The camera the world is seen through. The main camera (tagged "MainCamera", else the first enabled one) is the
// one the renderer draws with; while virtual cameras are enabled, the live one (highest priority; ties go to the
// most recently enabled) places it, with an eased blend whenever the live one changes.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/CameraState.h"
#include "platform/render/Ray.h"

namespace platform {

class VirtualCamera;

class Camera : public Component {
    PR_COMPONENT(Camera)
public:
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Raised by the renderer after the scene is drawn for a camera, before the UI (screen grabs read then).
    static inline Event<Camera&> OnEndCameraRendering;

    static Camera* main(World& world);

    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.80f, 0.90f, 0.98f, 1};
    bool followVirtualCameras = true;
    float blendTime = 0.5f;  // seconds of ease-in-out between live virtual cameras; 0 cuts
    // 0: the vertical field of view holds on every screen. Otherwise, on screens narrower than this aspect (width
    // over height), the vertical view widens so that the horizontal view stays what it is at this aspect: a scene
    // composed for a 9:16 phone is not cut at the sides on a taller one.
    float referenceAspect = 0;

    // Screen points in pixels from the bottom left; z is the distance in front of the camera along its forward.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToWorldPoint(const Vec2& screen, float depth) const { return ScreenToWorldPoint(Vec3(screen, depth)); }
    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ScreenPointToRay(const Vec3& screen) const { return ScreenPointToRay(Vec2(screen)); }
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

    // Pose, lens and matrices for the current screen size.
    CameraState state() const;
    // The vertical field of view drawn with on the current screen (see referenceAspect).
    float screenFieldOfView() const;

    // The virtual camera driving this one (nullptr when none is live), and whether a blend is under way.
    VirtualCamera* liveVirtualCamera() const { return live_.Get(); }
    bool isBlending() const { return blending_; }
    // Runs the virtual camera choice and blend now (LateUpdate does this for the main camera every frame).
    void UpdateFromVirtualCameras(float dt);

private:
    int sceneSlot_ = -1;
    uint64_t enableStamp_ = 0;
    Ref<VirtualCamera> live_;
    bool blending_ = false;
    float blendElapsed_ = 0, blendDuration_ = 0;
    Vec3 fromPosition_{0};
    Quat fromRotation_{1, 0, 0, 0};
    float fromFov_ = 60;
};

}  // namespace platform
