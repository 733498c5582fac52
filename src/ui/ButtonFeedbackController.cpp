/*
 * Answers button presses from the canvas with a sound and a scale punch. For each pressed button
 * punched_ keeps the scale it had when first recorded and its latest tween, and each new punch
 * starts from that scale. Disabling the component ends the punches and drops the records, so the
 * next press measures the button afresh.
 */
#include "ui/ButtonFeedbackController.h"

#include <algorithm>

#include "framework/AudioEvent.h"
#include "framework/Data.h"
#include "framework/TovikExtensions.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/prefs/Prefs.h"

PR_REGISTER_COMPONENT(ButtonFeedbackController);

void ButtonFeedbackController::Fields(platform::FieldVisitor& f) {
    f("clickSound", clickSound);
    f("punch", punch);
    f("punchDuration", punchDuration);
}

void ButtonFeedbackController::OnEnable() {
    if (auto* canvas = world().GetSystem<platform::CanvasSystem>())
        canvas->onButtonPressed.AddListener(this, &ButtonFeedbackController::ButtonPressed);
}

void ButtonFeedbackController::OnDisable() {
    if (auto* canvas = world().GetSystem<platform::CanvasSystem>()) canvas->onButtonPressed.RemoveListeners(this);
    // A killed tween may leave the button partly swung, so the rest scale is put back before the
    // record goes.
    for (Punched& p : punched_) {
        p.tween.Kill();
        if (p.target) p.target->SetLocalScale(p.rest);
    }
    punched_.clear();
}

ButtonFeedbackController::Punched& ButtonFeedbackController::Entry(platform::Transform& target) {
    std::erase_if(punched_, [](const Punched& p) { return !p.target; });
    for (Punched& p : punched_)
        if (p.target.Get() == &target) return p;
    // The scale is read before this component's first punch of the button, so it is the true rest
    // size. The returned reference holds only until punched_ changes again.
    punched_.push_back({platform::Ref<platform::Transform>(&target), target.localScale(), {}});
    return punched_.back();
}

void ButtonFeedbackController::ButtonPressed(platform::Button& button) {
    if (clickSound && platform::Prefs::Of(world()).GetString(Data::Sound) != Data::Disabled)
        TovikExtensions::VX_PlaySound(clickSound);
    Punched& p = Entry(button.transform());
    p.tween.Kill();
    button.transform().SetLocalScale(p.rest);
    // The swing is a share of the rest scale: a button at 2 with a punch of 0.12 grows by 0.24.
    p.tween = platform::Tweens::PunchScale(button.transform(), p.rest * punch, punchDuration, 6, 0.6f).SetUpdate(true);
}

bool ButtonFeedbackController::IsPunching(const platform::Transform& target) const {
    for (const Punched& p : punched_)
        if (p.target.Get() == &target) return p.tween.IsActive();
    return false;
}
