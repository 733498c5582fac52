/*
 * Keeps a UI element's transform, anchored position and rectangle in agreement by comparing the
 * transform with what the last sync left. A transform moved since then rewrites the anchored
 * position; otherwise a newly set anchored position or a shifted anchor point rewrites the
 * transform. The setters and the position and rectangle queries go through SyncNow, which first
 * brings the parent's rectangle up to date and, through it, those further up. Screen tests then
 * map the rectangle through the world matrix.
 */
#include "platform/canvas/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace platform {

PR_REGISTER_COMPONENT(RectTransform);

RectTransform& RectTransform::Of(SceneObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return object.AddComponent<RectTransform>();
}

void RectTransform::Fields(FieldVisitor& f) {
    if (awoken()) SyncNow();  // so that a dump reads where the element is now
    f("anchorMin", anchorMin_);
    f("anchorMax", anchorMax_);
    f("pivot", pivot_);
    f("sizeDelta", sizeDelta_);
    f("anchoredPosition", anchoredPosition_);
    // The loaded anchored position places the element, unless the transform is moved before the next layout.
    pending_ = true;
    // Noting the present position as already seen makes the next sync find the transform unmoved,
    // so the loaded anchored position is applied rather than overwritten.
    lastLocal_ = transform().localPosition();
    if (awoken()) SyncNow();
}

void RectTransform::Awake() { SyncNow(); }

// The point in the parent's rectangle that anchored positions count from: the pivot's fraction of
// the way between the anchors. For a parent with min (-400, -300) and size (800, 600), anchors (0,
// 0) to (1, 1) and pivot (0, 1) give (-400, 300).
Vec2 RectTransform::AnchorReference(const UiRect& parent) const {
    Vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parent.min + parent.size * a;
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform().parent();
    return p ? p->sceneObject().GetComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::ParentRect() {
    RectTransform* prt = parentRectTransform();
    return prt ? prt->rect() : UiRect{};
}

// Asking the parent for rect() syncs it first, which asks its own parent in turn, so the chain
// settles from the top down and one query costs a walk up it.
void RectTransform::SyncNow() {
    RectTransform* prt = parentRectTransform();
    if (prt) {
        const UiRect r = prt->rect();
        Sync(&r);
    } else {
        Sync(nullptr);
    }
}

void RectTransform::Touch() {
    if (Canvas* c = drawnBy_.Get()) c->tree().Touch();
}

void RectTransform::Sync(const UiRect* parentRect) {
    const UiRect before = rect_;
    SyncRect(parentRect);
    // The rectangle is relative to the pivot, so a plain move leaves it equal and does not touch
    // the tree from here.
    if (!(rect_ == before)) Touch();
}

void RectTransform::SyncRect(const UiRect* parentRect) {
    Transform& t = transform();
    if (drivingCanvas_ && drivingCanvas_->DrivesOwnRect()) {
        Vec2 size = drivingCanvas_->ScreenSizeInCanvasUnits();
        pivot_ = {0.5f, 0.5f};
        anchorMin_ = anchorMax_ = {0.5f, 0.5f};
        sizeDelta_ = size;
        rect_ = {-size * 0.5f, size};
        drivingCanvas_->PlaceOnScreen(t);
        // Read back after PlaceOnScreen, so that the canvas's own placing is not later taken for a
        // move from outside.
        lastLocal_ = t.localPosition();
        anchoredPosition_ = Vec2(lastLocal_);
        pending_ = false;
        return;
    }
    if (!parentRect) {
        // Not inside a UI rectangle (a world-space canvas on a scene object, or an element not yet given its UI
        // parent): the transform alone places it. A pending anchored position waits for a UI parent.
        const Vec3 lp = t.localPosition();
        if (pending_ && lp != lastLocal_) pending_ = false;
        if (!pending_) anchoredPosition_ = Vec2(lp);
        lastLocal_ = lp;
        rect_ = {-pivot_ * sizeDelta_, sizeDelta_};
        return;
    }
    const Vec2 ref = AnchorReference(*parentRect);
    Vec3 lp = t.localPosition();
    // The order of these cases decides who wins: a waiting anchored position counts only while the
    // transform is unmoved, and a move is looked for before a shifted reference. Local z is kept
    // throughout.
    if (pending_ && lp == lastLocal_) {
        lp.x = ref.x + anchoredPosition_.x;
        lp.y = ref.y + anchoredPosition_.y;
        if (lp != t.localPosition()) t.SetLocalPosition(lp);
        pending_ = false;
    } else if (lp != lastLocal_) {
        pending_ = false;
        // With the reference at (100, 50), a transform moved to (130, 40) gives an anchored
        // position of (30, -10).
        anchoredPosition_ = Vec2(lp) - ref;  // moved from outside (code, tween, reparenting)
    } else if (ref != lastReference_) {
        lp.x = ref.x + anchoredPosition_.x;  // the parent changed size or the anchors moved
        lp.y = ref.y + anchoredPosition_.y;
        t.SetLocalPosition(lp);
    }
    lastLocal_ = t.localPosition();
    lastReference_ = ref;
    // Equal anchors leave the size delta as the whole size. Anchors (0, 0) to (1, 1) in an 800 x
    // 600 parent with a size delta of (-20, -20) give 780 x 580.
    const Vec2 size = parentRect->size * (anchorMax_ - anchorMin_) + sizeDelta_;
    rect_ = {-pivot_ * size, size};
}

Vec2 RectTransform::anchoredPosition() {
    SyncNow();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Takes in any earlier move of the transform, so that the second sync finds it unmoved and
    // applies the new value.
    SyncNow();
    anchoredPosition_ = v;
    pending_ = true;
    SyncNow();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    // An outside move not yet taken in has to be measured against the old anchors; the sync after
    // the change then keeps the anchored position and shifts the transform.
    SyncNow();
    anchorMin_ = v;
    SyncNow();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    SyncNow();
    anchorMax_ = v;
    SyncNow();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    SyncNow();
    anchorMin_ = min;
    anchorMax_ = max;
    SyncNow();
}

void RectTransform::SetPivot(Vec2 v) {
    SyncNow();
    pivot_ = v;
    SyncNow();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    // No sync is needed beforehand, since the anchor reference does not depend on the size delta.
    sizeDelta_ = v;
    SyncNow();
}

void RectTransform::SetSize(Vec2 size) {
    const UiRect parent = ParentRect();
    // To be 300 wide across the full span of an 800 wide parent, the size delta becomes -500.
    // Without a UI parent the span is zero and the size is taken as it is.
    SetSizeDelta(size - parent.size * (anchorMax_ - anchorMin_));
}

UiRect RectTransform::rect() {
    SyncNow();
    return rect_;
}

void RectTransform::GetWorldCorners(Vec3 out[4]) {
    const UiRect r = rect();
    const Transform& t = transform();
    out[0] = t.TransformPoint({r.min.x, r.min.y, 0});
    out[1] = t.TransformPoint({r.min.x, r.max().y, 0});
    out[2] = t.TransformPoint({r.max().x, r.max().y, 0});
    out[3] = t.TransformPoint({r.max().x, r.min.y, 0});
}

ScreenRect RectTransform::screenRect() {
    Vec3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // Rotation or a negative scale can make any corner the outermost, so all four are compared.
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenToLocal(Vec2 p, Vec2& local) {
    // The element's plane seen straight on: invert the x/y part of its world matrix.
    const Mat4& m = transform().localToWorldMatrix();
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    // Written as a negation so that a NaN determinant is refused too.
    if (!(std::abs(det) > 1e-12f)) return false;
    const float px = p.x - m[3][0], py = p.y - m[3][1];
    // With scale 2 and the element at (100, 50), the point (140, 70) gives det 4 and local (20,
    // 10).
    local = {(d * px - b * py) / det, (-c * px + a * py) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 p) {
    // Taken before ScreenToLocal, which does not sync: rect() may still move the transform whose
    // matrix is read there.
    const UiRect r = rect();
    Vec2 local;
    return ScreenToLocal(p, local) && r.Contains(local);
}

}  // namespace platform
