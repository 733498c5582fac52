/*
 * Polls rather than listens: LateUpdate compares the screen size and safe area with the copy kept
 * by the last Apply, and recomputes the anchors only on a difference.
 */
#include "platform/canvas/SafeAreaFitter.h"

#include "platform/canvas/RectTransform.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

PR_REGISTER_COMPONENT(SafeAreaFitter);

void SafeAreaFitter::Awake() {
    RectTransform::Of(sceneObject());
    Apply();
}

void SafeAreaFitter::LateUpdate() {
    const Screen& s = world().screen();
    const ScreenRect& a = s.safeArea();
    if (s.width() != width_ || s.height() != height_ || a.x != safe_.x || a.y != safe_.y || a.width != safe_.width ||
        a.height != safe_.height)
        Apply();
}

void SafeAreaFitter::Apply() {
    const Screen& s = world().screen();
    // Stored before the early return, so an empty screen is remembered too and LateUpdate applies
    // again once a real size arrives.
    width_ = s.width();
    height_ = s.height();
    safe_ = s.safeArea();
    if (width_ <= 0 || height_ <= 0) return;  // no screen yet: nothing to divide by
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // With a height of 2000, a safe area from y 100 and 1800 high gives 0.05 and 0.95.
    RectTransform::Of(sceneObject()).SetAnchors({safe_.x / w, safe_.y / h},
                                                {(safe_.x + safe_.width) / w, (safe_.y + safe_.height) / h});
}

}  // namespace platform
