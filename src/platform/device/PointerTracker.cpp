/*
 * Reduces presses, moves and releases keyed by id to one stream for Input: owner_ admits one id at
 * a time, and last_ keeps the point where Cancel releases.
 */
#include "platform/device/PointerTracker.h"

#include "platform/device/DeviceEvent.h"

namespace platform {

void PointerTracker::Down(int64_t id, Vec2 p, Input& input) {
    if (owner_) return;
    owner_ = id;
    last_ = p;
    input.FeedPointerDown(p);
}

void PointerTracker::Move(int64_t id, Vec2 p, Input& input) {
    const bool hover = !owner_ && id == DeviceEvent::kMouse;
    if (!hover && owner_ != id) return;
    last_ = p;
    input.FeedPointerMove(p);
}

void PointerTracker::Up(int64_t id, Vec2 p, Input& input) {
    // An empty owner_ equals no id, so a release arriving after Cancel is dropped.
    if (owner_ != id) return;
    owner_.reset();
    last_ = p;
    input.FeedPointerUp(p);
}

void PointerTracker::Cancel(Input& input) {
    if (!owner_) return;
    owner_.reset();
    input.FeedPointerUp(last_);
}

}  // namespace platform
