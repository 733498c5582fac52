#pragma once
#include <cstdint>
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/UiNode.h"
#include "platform/core/Ref.h"

namespace platform {

class Canvas;
class RectTransform;
class SceneObject;
class Transform;

// A root canvas's hierarchy as a flat list in draw order, kept between frames: walking it each frame finds the
// rect transforms without searching the objects' components. It is checked against the live hierarchy on every
// walk that follows a change of any hierarchy of the world (the children, component counts and liveness of each
// object) and made again when anything differs.
class CanvasTree {
public:
    // Lays out the canvas top-down and appends its active graphics in draw order (see CollectCanvasNodes).
    void Collect(Canvas& root, std::vector<UiNode>& out);
    // Times the list was made again (for tests).
    int rebuilds() const { return rebuilds_; }

    // What a root canvas's graphics draw, in the root's local space, at any view: a world canvas wholly out of
    // sight is passed over without collecting, laying out or drawing anything of it.
    struct Box {
        Vec3 min{0, 0, 0}, max{0, 0, 0};
        bool empty = true;
    };
    // The box of the collected graphics (Graphic::LocalBounds, placed through the local poses below the root).
    static Box Measure(const Canvas& root, const std::vector<UiNode>& nodes);
    // The box kept by the last Keep, when nothing it was measured from changed since: the hierarchy, a graphic's
    // contents or enabling, a rectangle, the local pose of anything below the root. Brings the list up to date first.
    bool Kept(Canvas& root, Box& out);
    // Keeps the box measured after this frame's Collect, and what that Collect appended (`nodes`).
    void Keep(const Box& box, const std::vector<UiNode>& nodes);
    // After Kept: appends the graphics kept by Keep, unless something of the hierarchy is about to be destroyed
    // (then Collect walks it). Lays nothing out: nothing a layout reads changed since.
    bool KeptNodes(std::vector<UiNode>& out) const;
    // Something drawn under the root changed (RectTransform::Touch).
    void Touch() { ++changes_; }
    // Moves with every Touch.
    uint64_t changes() const { return changes_; }

private:
    struct Entry {
        Ref<SceneObject> object;
        Ref<RectTransform> rect;     // empty when the object has none
        bool hasRect = false;
        uint32_t parent = 0;         // entry of the parent (the root's own index for the root)
        uint32_t end = 0;            // one past the last entry of its subtree
        uint32_t childCount = 0;
        uint32_t componentCount = 0;
    };
    struct State {
        UiRect rect;
        bool hasRect = false;  // the children's parent rectangle: a live rect transform's
        float alpha = 1;
        bool raycastable = true;
    };
    bool Valid(const Canvas& root) const;
    void Build(Canvas& root);
    // Checks the list against the hierarchy when any hierarchy changed since the last check.
    void Refresh(Canvas& root);
    void Add(SceneObject& obj, uint32_t parent);

    std::vector<Entry> entries_;
    std::vector<State> state_;
    // The root's parent and its rect transform: the root's rectangle is laid out in it.
    const Transform* parent_ = nullptr;
    uint32_t parentComponents_ = 0;
    Ref<RectTransform> parentRect_;
    int rebuilds_ = 0;
    bool checked_ = false;
    uint64_t checkedEpoch_ = 0;  // the world's structure epoch at the last check

    struct LocalPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    uint64_t changes_ = 0;
    Box box_;
    bool boxKept_ = false;
    uint64_t boxChanges_ = 0;          // changes_ when the box was kept
    std::vector<LocalPose> boxPoses_;  // of every entry but the root, when the box was kept
    std::vector<UiNode> boxNodes_;
};

}  // namespace platform
