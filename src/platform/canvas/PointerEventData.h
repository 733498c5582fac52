#pragma once
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

// The pointer as an event handler sees it. Positions are screen pixels, origin bottom left.
struct PointerEventData {
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};
    Vec2 delta{0, 0};  // movement since the last frame
    bool dragging = false;
    // The object the pointer is over (the hit graphic's), and the one that took the press.
    Ref<SceneObject> hovered;
    Ref<SceneObject> pressed;
};

}  // namespace platform
