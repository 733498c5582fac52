/*
 * Turns pointer events and interactable flags into one state and paints it as a tint on the target
 * graphic. The pointer handlers only set two flags; currentState ranks them on demand and
 * ApplyTint scales the matching colour. LateUpdate repeats this while enabled, so changes that
 * trigger no tint themselves, such as SetColors or a group above being switched off, still show.
 */
#include "platform/canvas/Selectable.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

void Selectable::Fields(FieldVisitor& f) {
    f("interactable", interactable_);
    f("transition", transition_);
    f("targetGraphic", targetGraphic_);
    f("colors", colors_);
}

void Selectable::Awake() {
    if (!targetGraphic_) targetGraphic_ = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
    // Both flags are dropped so that the control does not come back hovered or pressed when it is
    // enabled again.
    pointerInside_ = pointerDown_ = false;
    if (Graphic* g = targetGraphic_.Get(); g && transition_ == SelectableTransition::ColorTint) g->SetTint(Color::White());
}

void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pointerDown_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && GroupsAllowInteraction();
}

bool Selectable::GroupsAllowInteraction() const {
    // Groups come and go, and objects change parents, only with a change of the world's structure.
    const uint64_t epoch = world().structureEpoch();
    // groupsEpoch_ starts at the largest value, so the first call gathers. Only the list is
    // cached: each group's own flags are read afresh below.
    if (epoch != groupsEpoch_) {
        groupsEpoch_ = epoch;
        groups_.clear();
        for (const Transform* t = &transform(); t; t = t->parent())
            for (CanvasGroup* g : t->sceneObject().GetComponents<CanvasGroup>()) groups_.emplace_back(g);
    }
    for (const Ref<CanvasGroup>& r : groups_)
        if (const CanvasGroup* g = r.Get(); g && g->isActiveAndEnabled() && !g->interactable()) return false;
    return true;
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // ApplyTint reaches only the current target, so the graphic being let go would otherwise keep
    // its last tint.
    if (Graphic* old = targetGraphic_.Get(); old && old != g) old->SetTint(Color::White());
    targetGraphic_ = Ref<Graphic>(g);
    ApplyTint();
}

Selectable::State Selectable::currentState() const {
    // The order is the priority. A press that slides off the control shows Normal, and Pressed
    // again if it returns, because pointerDown_ stays set until release.
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic_.Get();
    if (!g || transition_ != SelectableTransition::ColorTint) return;
    Color c = colors_.normal;
    switch (currentState()) {
        case State::Normal: c = colors_.normal; break;
        case State::Highlighted: c = colors_.highlighted; break;
        case State::Pressed: c = colors_.pressed; break;
        case State::Disabled: c = colors_.disabled; break;
    }
    const float m = colors_.colorMultiplier;
    g->SetTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Not guarded by IsInteractable, unlike the press: a control switched off mid-press must still
    // let go.
    pointerDown_ = false;
    ApplyTint();
}

}  // namespace platform
