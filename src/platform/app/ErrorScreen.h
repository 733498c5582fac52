#pragma once
#include <string>

#include "platform/core/Ref.h"

namespace platform {

class SceneObject;
class TextLabel;
class World;

// A screen-space overlay over everything, showing why the game cannot go on (a scene that failed to load), so that
// a window shows the problem instead of a frozen loader. It survives scene loads; showing it again replaces its text.
class ErrorScreen {
public:
    void Show(World& world, const std::string& message);
    // The text on screen; empty while it is not shown.
    std::string text() const;

private:
    Ref<SceneObject> root_;
    Ref<TextLabel> label_;
};

}  // namespace platform
