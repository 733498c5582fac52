/*
 * Keeps a rectangle equal to the screen by taking the screen's corners into the parent's space on
 * every call of Apply, and writes to the RectTransform only when the outcome or the anchors
 * differ.
 */
#include "platform/canvas/FullScreenFitter.h"

#include "platform/canvas/RectTransform.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace platform {

PR_REGISTER_COMPONENT(FullScreenFitter);

void FullScreenFitter::Awake() { Apply(); }

void FullScreenFitter::OnEnable() { Apply(); }

void FullScreenFitter::LateUpdate() { Apply(); }

void FullScreenFitter::Apply() {
    RectTransform& rt = RectTransform::Of(sceneObject());
    RectTransform* parent = rt.parentRectTransform();
    const Screen& s = world().screen();
    if (!parent || s.width() <= 0 || s.height() <= 0) return;
    // The screen's corners in the parent's space (under a screen-space canvas world positions are pixels).
    const UiRect p = parent->rect();
    const Mat4 toParent = glm::inverse(parent->transform().localToWorldMatrix());
    const Vec2 lo = Vec2(toParent * Vec4(0, 0, 0, 1));
    const Vec2 hi = Vec2(toParent * Vec4(static_cast<float>(s.width()), static_cast<float>(s.height()), 0, 1));
    // Measured from the parent's lower-left corner, where the anchors go: with p.min at (-400,
    // -300) and the screen's corner at (-450, -300), the position is (-50, 0).
    const Vec2 position = glm::min(lo, hi) - p.min, size = glm::abs(hi - lo);
    // The kept size starts at (-1, -1), which abs never yields, so the first pass writes.
    if (position == position_ && size == size_ && rt.anchorMin() == Vec2(0, 0) && rt.anchorMax() == Vec2(0, 0)) return;
    position_ = position;
    size_ = size;
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
}

}  // namespace platform
