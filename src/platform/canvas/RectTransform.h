#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Screen.h"

namespace platform {

class Canvas;
class CanvasGroup;
class Graphic;
class SceneObject;

// A rectangle in some local space: bottom-left corner and size.
struct UiRect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
    bool operator==(const UiRect&) const = default;
};

// Places a UI element in its parent's rectangle: anchors (fractions of the parent's rectangle), pivot (fraction of
// its own), size delta (size beyond the anchors' span) and anchored position (pivot relative to the anchor point).
// The scene object's Transform stays the truth for where the element is: the anchored position is derived from it,
// so moving or tweening the transform moves the element, and local scale and rotation show. When the parent's
// rectangle changes (another screen size), the element keeps its anchored position. Under a screen-space canvas,
// world positions are screen pixels.
class RectTransform : public Component {
    PR_COMPONENT(RectTransform)

public:
    // The object's rect transform, added when it has none.
    static RectTransform& Of(SceneObject& object);

    void Fields(FieldVisitor& f) override;
    void Awake() override;

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition();
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    // Sets the size delta so that the rectangle has this size under the current anchors.
    void SetSize(Vec2 size);

    // The rectangle in the element's own local space, relative to its pivot.
    UiRect rect();
    // The rectangle as of the last sync (the layout pass), without syncing again.
    const UiRect& syncedRect() const { return rect_; }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 out[4]);
    // Axis-aligned bounds of the world corners on the screen plane (pixels under a screen-space canvas).
    ScreenRect screenRect();
    // A screen point in the element's local space (relative to the pivot); false when the element is squashed flat.
    bool ScreenToLocal(Vec2 screenPoint, Vec2& local);
    bool ContainsScreenPoint(Vec2 screenPoint);

    // Layout: brings the transform and the anchored position into agreement with the parent's rectangle (given in
    // the parent's local space). The canvas layout pass calls it top-down; getters call it on demand.
    // No parent rectangle (nullptr): the element is not inside another UI element and its transform alone places it.
    void Sync(const UiRect* parentRect);
    // The parent's rectangle, brought up to date first; empty when the parent is not a UI element.
    UiRect ParentRect();
    RectTransform* parentRectTransform() const;

    // The graphics and canvas group of the same object, kept here so the layout pass need not search for them.
    const std::vector<Ref<Graphic>>& graphics() const { return graphics_; }
    CanvasGroup* canvasGroup() const { return group_.Get(); }

private:
    friend class Canvas;
    friend class CanvasTree;
    friend class Graphic;
    friend class CanvasGroup;
    void SyncNow();
    void SyncRect(const UiRect* parentRect);
    // What is drawn here changed (its rectangle, or a graphic's contents): the root canvas drawing it hears it.
    void Touch();
    Vec2 AnchorReference(const UiRect& parentRect) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchoredPosition_{0, 0};

    Canvas* drivingCanvas_ = nullptr;  // a root screen-space canvas sizes and places its own rectangle
    // anchoredPosition_ was set (loaded, or by code) and still has to reach the transform; a move of the transform
    // since then (lastLocal_) wins instead: whichever was set last places the element.
    bool pending_ = true;
    Vec3 lastLocal_{0, 0, 0};          // transform local position after the last sync
    Vec2 lastReference_{0, 0};         // anchor reference point at the last sync
    UiRect rect_;
    std::vector<Ref<Graphic>> graphics_;
    Ref<CanvasGroup> group_;
    Ref<Canvas> drawnBy_;  // the root canvas whose tree holds it, as of that tree's last build
};

}  // namespace platform
