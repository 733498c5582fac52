#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// Stretches its rectangle over the whole screen, whatever its parent's rectangle: a dimming backdrop of a panel
// that lives inside the safe area still covers the notch and the home-indicator bands. Applied when created and
// enabled, and again after the screen, the safe area or the parent's rectangle change.
class FullScreenFitter : public Component {
    PR_COMPONENT(FullScreenFitter)

public:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void Apply();

private:
    Vec2 position_{0, 0}, size_{-1, -1};
};

}  // namespace platform
