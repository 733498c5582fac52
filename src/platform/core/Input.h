#pragma once
#include <string>
#include <vector>

#include "platform/core/InputListener.h"
#include "platform/core/Math.h"

namespace platform {

// Pointer (mouse or first touch) and key state of the current frame, fed by whichever device layer is active.
// A press and a release inside one frame both show: went down and went up are both true that frame.
class Input {
public:
    bool GetPointerDown() const { return down_; }
    bool GetPointer() const { return held_; }
    bool GetPointerUp() const { return up_; }
    // Screen point in pixels, origin at the bottom left.
    Vec2 pointerPosition() const { return position_; }
    // Where the pointer last went down. In the frame of a quick flick the pointer has already moved on from there.
    Vec2 pointerDownPosition() const { return downPosition_; }
    int touchCount() const { return held_ || down_ ? 1 : 0; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

    bool GetKeyDown(const std::string& key) const;
    bool GetKey(const std::string& key) const;
    bool GetKeyUp(const std::string& key) const;
    // Text typed this frame (for input fields).
    const std::string& textInput() const { return text_; }

    // Device side.
    void BeginFrame();
    void FeedPointerDown(Vec2 position);
    void FeedPointerMove(Vec2 position);
    void FeedPointerUp(Vec2 position);
    void FeedKeyDown(const std::string& key);
    void FeedKeyUp(const std::string& key);
    void FeedText(const std::string& text);
    // One listener at a time (the run's recorder); nullptr for none.
    void SetListener(InputListener* listener) { listener_ = listener; }
    InputListener* listener() const { return listener_; }

private:
    static bool Has(const std::vector<std::string>& v, const std::string& key);
    bool down_ = false, held_ = false, up_ = false, multiTouch_ = true;
    Vec2 position_{0, 0}, downPosition_{0, 0};
    std::vector<std::string> keysHeld_, keysDown_, keysUp_;
    std::string text_;
    InputListener* listener_ = nullptr;
};

}  // namespace platform
