#pragma once
#include <cstdint>
#include <vector>

#include "platform/canvas/PointerHandler.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class CanvasGroup;
class Graphic;

// Tints of a control's target graphic by state.
struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;

    void Fields(FieldVisitor& f) {
        f("normal", normal);
        f("highlighted", highlighted);
        f("pressed", pressed);
        f("disabled", disabled);
        f("colorMultiplier", colorMultiplier);
    }
};

enum class SelectableTransition { None, ColorTint };

// Base of the controls: interactable flag (also switched off by canvas groups above), and the colour tint of a
// target graphic for the normal, highlighted (pointer over it), pressed and disabled states.
class Selectable : public Component, public PointerHandler {
    PR_COMPONENT(Selectable)

public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // The own flag, the component being enabled and active, and every canvas group above allowing it.
    bool IsInteractable() const;

    Graphic* targetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* g);
    SelectableTransition transition() const { return transition_; }
    void SetTransition(SelectableTransition t) { transition_ = t; }
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c) { colors_ = c; }

    State currentState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    uint32_t handledEvents() const override { return kEnter | kExit | kDown | kUp; }
    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;

protected:
    void ApplyTint();

private:
    // CanvasGroup::AllowsInteraction, from the groups on this object and above as they were last gathered: the tint
    // is worked out every frame, the hierarchy seldom changes.
    bool GroupsAllowInteraction() const;

    bool interactable_ = true;
    SelectableTransition transition_ = SelectableTransition::ColorTint;
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    mutable std::vector<Ref<CanvasGroup>> groups_;
    mutable uint64_t groupsEpoch_ = ~0ull;  // the world's structure epoch when groups_ was gathered
};

}  // namespace platform

PR_ENUM_NAMES(platform::SelectableTransition, {"None", 0}, {"ColorTint", 1});
