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
};

}  // namespace platform
