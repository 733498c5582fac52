#pragma once
// The studio's standard feedback animations (the VX_ bounce and scale-to-zero helpers), kept beside the runner
// because they need the tween engine.
#include "platform/core/Math.h"
#include "platform/motion/Tween.h"

namespace platform {
class Transform;
}

struct TweenExtensions {
    // Kills the object's tweens, grows it from startScale by changeAmount in half the time and back in the other
    // half; returns the second tween.
    static platform::Tween VX_Bounce(platform::Transform& bounceObject, platform::Vec3 startScale, float totalTime = 0.2f,
                                     float changeAmount = 1.1f);
    // Scales to 0.001 (every axis, or y only), then optionally destroys the object.
    static void VX_ScaleToZero(platform::Transform& scaleObject, float time = 0.3f, bool shouldDestroy = false,
                               bool shouldKillTweens = false);
    static void VX_ScaleToZeroY(platform::Transform& scaleObject, float time = 0.3f, bool shouldDestroy = false,
                                bool shouldKillTweens = false);
};
