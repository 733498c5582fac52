#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/canvas/CanvasTree.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Transform;

enum class CanvasRenderMode {
    // Covers the screen; the reference layout is scaled to it. World positions of its elements are screen pixels.
    ScreenSpaceOverlay,
    // Sits in the 3D scene (labels and bars over gates, rings, characters); drawn through the main camera's
    // projection in the UI pass, under the screen-space canvases. Takes no pointer events.
    WorldSpace,
};

// How a screen-space canvas scales its reference layout to the screen.
enum class CanvasScaleMode {
    // By `matchWidthOrHeight` (0 = width, 1 = height, 0.5 = the geometric mean of both).
    MatchWidthOrHeight,
    // The whole reference layout fits on the screen: the tighter of the two ratios. The longer side of a screen of
    // another shape gets more room, so a layout made for the reference fits every screen.
    Expand,
};

// Root of a UI tree. A screen-space canvas scales its reference layout (1080 x 1920 by default) to the screen by its
// scale mode and draws above the 3D scene in `sortOrder` (higher on top; equal orders in creation order).
class Canvas : public Component {
    PR_COMPONENT(Canvas)

public:
    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    CanvasRenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(CanvasRenderMode m) { renderMode_ = m; }
    Vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 r) { referenceResolution_ = r; }
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = m; }
    CanvasScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode m) { scaleMode_ = m; }
    int sortOrder() const { return sortOrder_; }
    void SetSortOrder(int s) { sortOrder_ = s; }
    // World-space canvases: turn to face the camera (upright on the screen) instead of keeping their rotation.
    bool faceCamera() const { return faceCamera_; }
    void SetFaceCamera(bool f) { faceCamera_ = f; }

    // Screen pixels per canvas unit (screen-space), 1 for world-space canvases.
    float scaleFactor() const;
    static float ScaleFor(Vec2 screen, Vec2 reference, float match,
                          CanvasScaleMode mode = CanvasScaleMode::MatchWidthOrHeight);
    // True when no ancestor carries a canvas; nested canvases draw as part of their root.
    bool isRootCanvas() const;
    bool isScreenSpace() const { return renderMode_ == CanvasRenderMode::ScreenSpaceOverlay; }

    // Used by RectTransform: a root screen-space canvas sizes and places its own rectangle from the screen.
    bool DrivesOwnRect() const;
    Vec2 ScreenSizeInCanvasUnits() const;
    void PlaceOnScreen(Transform& t) const;

    // The hierarchy below a root canvas as the layout and draw passes walk it.
    CanvasTree& tree() { return tree_; }

    // What drawing a world-space canvas facing the camera takes from its transform, kept while that stays put.
    struct Pose {
        Mat4 worldToLocal{1.0f};
        Vec3 lossyScale{1, 1, 1};
    };
    const Pose& pose() const;

private:
    CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpaceOverlay;
    Vec2 referenceResolution_{1080, 1920};
    float match_ = 0.5f;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::MatchWidthOrHeight;
    int sortOrder_ = 0;
    bool faceCamera_ = false;
    CanvasTree tree_;
    mutable Pose pose_;
    mutable uint32_t poseStamp_ = 0;  // the transform's change stamp the pose was taken at
    mutable bool poseKnown_ = false;
    // The ancestors (and their component counts) as of the last isRootCanvas: the answer holds while they do.
    mutable std::vector<std::pair<const Transform*, size_t>> ancestors_;
    mutable bool root_ = true;
    mutable bool rootKnown_ = false;
    mutable uint64_t rootEpoch_ = 0;  // the world's structure epoch when root_ was last checked
};

}  // namespace platform

PR_ENUM_NAMES(platform::CanvasRenderMode, {"ScreenSpaceOverlay", 0}, {"WorldSpace", 1});
PR_ENUM_NAMES(platform::CanvasScaleMode, {"MatchWidthOrHeight", 0}, {"Expand", 1});
