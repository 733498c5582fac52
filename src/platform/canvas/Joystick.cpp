/*
 * Turns a pointer's position over a background circle into a direction of length 0 to 1. A press
 * and each drag go through OnDrag, which stores the direction and moves the handle; release or
 * disabling goes through Release, which resets both.
 */
#include "platform/canvas/Joystick.h"

#include <cmath>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace platform {

PR_REGISTER_COMPONENT(Joystick);

void Joystick::Fields(FieldVisitor& f) {
    f("type", type_);
    f("axisOptions", axis_);
    f("handleRange", handleRange_);
    f("deadZone", deadZone_);
    f("background", background_);
    f("handle", handle_);
}

// A background on the joystick's own object is never hidden, since deactivating it would switch
// off the joystick too.
bool Joystick::HidesBackground() const {
    RectTransform* bg = background_.Get();
    return type_ == JoystickType::Floating && bg && &bg->sceneObject() != &sceneObject();
}

void Joystick::Start() {
    if (HidesBackground()) background_->sceneObject().SetActive(false);
}

void Joystick::OnDisable() { Release(); }

void Joystick::OnPointerDown(PointerEventData& e) {
    // Moved before OnDrag measures, so the deflection is taken from the new place. The depth is
    // kept.
    if (HidesBackground()) {
        RectTransform* bg = background_.Get();
        Vec3 p = bg->transform().position();
        bg->transform().SetPosition({e.position.x, e.position.y, p.z});
        bg->sceneObject().SetActive(true);
    }
    OnDrag(e);
}

void Joystick::OnDrag(PointerEventData& e) {
    RectTransform* bg = background_.Get();
    if (!bg) return;
    // Deflection in the background's own units, so that scale and canvas size do not change the feel.
    Vec2 local;
    if (!bg->ScreenToLocal(e.position, local)) return;
    const UiRect r = bg->rect();
    const Vec2 centre = r.center();
    const float radius = std::min(r.size.x, r.size.y) * 0.5f;
    // Written as a negation so that a NaN radius is refused along with zero.
    if (!(radius > 0)) return;
    Vec2 in = (local - centre) / radius;
    if (axis_ == JoystickAxis::Horizontal) in.y = 0;
    if (axis_ == JoystickAxis::Vertical) in.x = 0;
    const float m = glm::length(in);
    // With a radius of 100, 50 units right read 0.5, and 150 are cut to 1. The dead zone is not
    // subtracted: at 0.2, a deflection of 0.21 reads 0.21.
    if (m <= deadZone_) in = {0, 0};
    else if (m > 1) in /= m;
    input_ = in;
    if (RectTransform* h = handle_.Get()) h->SetAnchoredPosition(in * radius * handleRange_);
}

void Joystick::OnPointerUp(PointerEventData&) { Release(); }

void Joystick::Release() {
    input_ = {0, 0};
    if (RectTransform* h = handle_.Get()) h->SetAnchoredPosition({0, 0});
    if (HidesBackground()) background_->sceneObject().SetActive(false);
}

}  // namespace platform
