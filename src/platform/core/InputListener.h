#pragma once
#include <string>

#include "platform/core/Math.h"

namespace platform {

// Sees everything the game is fed, whichever source fed it (a window, a script, a replay), in the order it arrives:
// a recording of a run is what it heard. Screen points are pixels with the origin at the bottom left.
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void OnPointerDown(Vec2 position) = 0;
    virtual void OnPointerMove(Vec2 position) = 0;
    virtual void OnPointerUp(Vec2 position) = 0;
    virtual void OnKeyDown(const std::string& key) = 0;
    virtual void OnKeyUp(const std::string& key) = 0;
    virtual void OnText(const std::string& text) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
};

}  // namespace platform
