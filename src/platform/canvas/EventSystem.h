#pragma once
#include <vector>

#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/PointerHandler.h"
#include "platform/canvas/UiNode.h"
#include "platform/core/Component.h"

namespace platform {

class Graphic;
class Input;

// Turns the frame's pointer into UI events. The pointer hits the top-most raycast-target graphic under it (last
// drawn first); each event then goes to the first component up the hierarchy from there that handles its kind, and
// to nothing else. A click needs the press and the release over the same clickable; a press that turns into a drag
// of a different handler gives up its click. Drags start after the pointer moves 10 pixels from the press (at once
// for controls that ask so).
class EventSystem {
public:
    static constexpr float kDragThreshold = 10.0f;

    // `nodes`: the screen-space graphics of this frame in draw order.
    void Process(const Input& input, const std::vector<UiNode>& nodes);
    // Forgets the pointer's press and hover (objects going away with a scene).
    void Reset();

    bool pointerOverUI() const { return pointerOver_; }
    // The top graphic hit at a point, or nullptr.
    static Graphic* Raycast(const std::vector<UiNode>& nodes, Vec2 screenPoint);
    // The first active component at or above `object` that handles `kind`.
    static Component* FindHandler(SceneObject* object, uint32_t kind);

    SceneObject* pressedObject() const;
    const PointerEventData& pointer() const { return data_; }

private:
    void UpdateHover(SceneObject* over);
    void Press(SceneObject* over);
    void Drag();
    void Release(SceneObject* over);
    void Send(Component* c, uint32_t kind);

    PointerEventData data_;
    bool pointerOver_ = false;
    std::vector<Ref<Component>> hoverChain_;  // enter/exit handlers the pointer is inside
    std::vector<Ref<Component>> hoverScratch_;
    Ref<Component> press_, drag_;
    bool pressActive_ = false;
    bool eligibleForClick_ = false;
    Vec2 lastPosition_{0, 0};
    bool hasLastPosition_ = false;
};

}  // namespace platform
