/*
 * Works out how a canvas maps its reference layout to the screen and where its rectangle sits. The
 * canvas ties itself to its RectTransform in Awake and is registered with the CanvasSystem while
 * enabled. The scale factor feeds both the canvas size in its own units and the transform scale,
 * so size times scale gives back the screen in pixels. Root status and pose are asked for often
 * and are cached against counters kept by the world and the transform.
 */
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StableMath.h"
#include "platform/core/World.h"

namespace platform {

PR_REGISTER_COMPONENT(Canvas);

void Canvas::Fields(FieldVisitor& f) {
    f("renderMode", renderMode_);
    f("referenceResolution", referenceResolution_);
    f("matchWidthOrHeight", match_);
    f("scaleMode", scaleMode_);
    f("sortOrder", sortOrder_);
    f("faceCamera", faceCamera_);
}

void Canvas::Awake() { RectTransform::Of(sceneObject()).drivingCanvas_ = this; }

void Canvas::OnEnable() {
    if (auto* cs = world().GetSystem<CanvasSystem>()) cs->Register(*this);
}

void Canvas::OnDisable() {
    if (auto* cs = world().GetSystem<CanvasSystem>()) cs->Unregister(*this);
}

void Canvas::OnDestroy() {
    // The link is cleared only if it still points here, so another canvas that took it over keeps
    // it.
    if (auto* rt = GetComponent<RectTransform>(); rt && rt->drivingCanvas_ == this) rt->drivingCanvas_ = nullptr;
}

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match, CanvasScaleMode mode) {
    // Written as a negated test so that NaN also ends in scale 1. Past this point both ratios are
    // positive, as the logarithms and the division by the scale need.
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
    if (mode == CanvasScaleMode::Expand) return std::min(screen.x / reference.x, screen.y / reference.y);
    // Interpolating the logarithms keeps the result between the two ratios and symmetric in them.
    const float logW = stable::Log2(screen.x / reference.x);
    const float logH = stable::Log2(screen.y / reference.y);
    const float m = std::clamp(match, 0.0f, 1.0f);
    // With a 1080 x 1920 reference, a 1080 x 3840 screen has ratios 1 and 2, so logarithms 0 and
    // 1; a match of 0.5 gives 2^0.5, about 1.41.
    return stable::Exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
    if (!isScreenSpace()) return 1.0f;
    const Screen& s = world().screen();
    return ScaleFor({static_cast<float>(s.width()), static_cast<float>(s.height())}, referenceResolution_, match_,
                    scaleMode_);
}

bool Canvas::isRootCanvas() const {
    // Asked several times a frame for every canvas: the ancestors are compared instead of searched.
    if (rootKnown_ && rootEpoch_ == world().structureEpoch()) return root_;
    rootEpoch_ = world().structureEpoch();
    // The epoch counts changes across the whole world, so most need not concern this canvas. If
    // the recorded chain of parents and component counts still matches to its full length, the old
    // answer stands.
    if (rootKnown_) {
        size_t i = 0;
        const Transform* p = transform().parent();
        for (; p && i < ancestors_.size(); p = p->parent(), ++i)
            if (ancestors_[i].first != p || ancestors_[i].second != p->sceneObject().components().size()) break;
        if (!p && i == ancestors_.size()) return root_;
    }
    ancestors_.clear();
    root_ = true;
    // The walk goes on after finding a canvas, because the later comparison needs the complete
    // chain up to the top.
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        ancestors_.emplace_back(p, p->sceneObject().components().size());
        if (p->sceneObject().GetComponent<Canvas>()) root_ = false;
    }
    rootKnown_ = true;
    return root_;
}

const Canvas::Pose& Canvas::pose() const {
    const Transform& t = transform();
    const uint32_t stamp = t.changeStamp();
    // The matrix inverse is recomputed only when the transform's change stamp has moved.
    if (!poseKnown_ || stamp != poseStamp_) {
        pose_.worldToLocal = glm::inverse(t.localToWorldMatrix());
        pose_.lossyScale = t.lossyScale();
        poseStamp_ = stamp;
        poseKnown_ = true;
    }
    return pose_;
}

bool Canvas::DrivesOwnRect() const { return isScreenSpace() && isRootCanvas(); }

Vec2 Canvas::ScreenSizeInCanvasUnits() const {
    const Screen& s = world().screen();
    // A 2160 x 3840 screen at scale 2 measures 1080 x 1920 units.
    return Vec2(static_cast<float>(std::max(s.width(), 0)), static_cast<float>(std::max(s.height(), 0))) / scaleFactor();
}

void Canvas::PlaceOnScreen(Transform& t) const {
    const Screen& s = world().screen();
    // The canvas is centred on the screen, with one world unit to a pixel.
    const Vec3 pos(s.width() * 0.5f, s.height() * 0.5f, 0.0f);
    const Vec3 scale(scaleFactor());
    if (t.parent()) {
        // Each value is written only when it differs, so a canvas already in place does not count
        // as moved every frame.
        if (t.position() != pos) t.SetPosition(pos);
    } else if (t.localPosition() != pos) t.SetLocalPosition(pos);
    if (t.localScale() != scale) t.SetLocalScale(scale);
    if (t.localRotation() != Quat(1, 0, 0, 0)) t.SetLocalRotation(Quat(1, 0, 0, 0));
}

}  // namespace platform
