#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/Input.h"

namespace platform {

// Turns mouse and finger events into the world's one pointer. The first mouse button or finger to go down owns the
// pointer until it is lifted; any other finger (or the mouse while a finger holds it) is ignored for as long as it
// stays down, which is what the game's "multi-touch off" asks for. The input has a single pointer, so extra fingers
// never drive it either way. Mouse moves with no button held move the pointer position (hover).
class PointerTracker {
public:
    void Down(int64_t id, Vec2 screenPoint, Input& input);
    void Move(int64_t id, Vec2 screenPoint, Input& input);
    void Up(int64_t id, Vec2 screenPoint, Input& input);
    // Lifts the pointer where it is (the app lost the screen mid-drag; the release would never arrive).
    void Cancel(Input& input);

    bool held() const { return owner_.has_value(); }

private:
    std::optional<int64_t> owner_;
    Vec2 last_{0, 0};
};

}  // namespace platform
