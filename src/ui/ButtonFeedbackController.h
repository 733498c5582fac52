#pragma once
// Every button of the scene answers a press the same way: a click sound and a short punch of its scale. Sits once
// per scene (on the screen canvas) and hears every press through the canvas, so no panel has to wire its buttons.
// The click plays on the audio-source pool, which outlives a scene load, so a button that loads a scene still
// sounds. With "Sound" off it is not played at all; otherwise the master volume applies as to every sound (the
// pause panel's mute swallows the click of the press that pauses). The punch runs on unscaled time: the pause
// panel's buttons answer while the game stands still.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/motion/TweenEngine.h"

class AudioEvent;
namespace platform {
class Button;
class Transform;
}  // namespace platform

class ButtonFeedbackController : public platform::Component {
    PR_COMPONENT(ButtonFeedbackController)

public:
    AudioEvent* clickSound = nullptr;
    // The scale added at the punch's peak (0.12 = 12 % larger) and its length in seconds.
    float punch = 0.12f;
    float punchDuration = 0.2f;

    void Fields(platform::FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    void ButtonPressed(platform::Button& button);
    // A punch of this button's scale is running.
    bool IsPunching(const platform::Transform& target) const;

private:
    // A button's size at rest and its running punch: a second press restarts the punch from rest instead of
    // growing the button.
    struct Punched {
        platform::Ref<platform::Transform> target;
        platform::Vec3 rest{1.0f};
        platform::Tween tween;
    };
    Punched& Entry(platform::Transform& target);
    std::vector<Punched> punched_;
};
