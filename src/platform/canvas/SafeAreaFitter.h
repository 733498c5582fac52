#pragma once
#include "platform/core/Component.h"
#include "platform/core/Screen.h"

namespace platform {

// Fits its rectangle's anchors to the device's safe area (the screen less notches and system bars), as fractions
// of the screen. Applied on creation and again whenever the screen or its safe area changes.
class SafeAreaFitter : public Component {
    PR_COMPONENT(SafeAreaFitter)

public:
    void Awake() override;
    void LateUpdate() override;
    void Apply();

private:
    int width_ = -1, height_ = -1;
    ScreenRect safe_;
};

}  // namespace platform
