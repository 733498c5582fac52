#pragma once
// Keeps a camera child (the merge tray) at the same height above the bottom of the view on every screen. The tray is
// composed on a 9:16 screen; on taller ones the camera's vertical view widens (Camera::referenceAspect), which left
// the tray floating above an empty band, and a notched phone's home bar would cover it without the safe area.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class ViewBottomAnchor : public platform::Component {
    PR_COMPONENT(ViewBottomAnchor)

public:
    // Distance in front of the camera of the plane the content sits on.
    float depth = 7.6f;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void LateUpdate() override;
    // The vertical shift for the current screen and camera, in the camera's units at `depth`.
    float Shift() const;

private:
    void Apply();
    platform::Vec3 base_{0};
    float applied_ = 0;
};
