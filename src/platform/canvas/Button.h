#pragma once
#include <vector>

#include "platform/canvas/PersistentCall.h"
#include "platform/canvas/Selectable.h"
#include "platform/canvas/UiEvent.h"

namespace platform {

// A control that runs its click listeners once per tap: the pointer went down and came up over it, and it is
// interactable. Listeners come from code (`onClick`) and from content (`onClickCalls`, run first).
class Button : public Selectable {
    PR_COMPONENT(Button)

public:
    void Fields(FieldVisitor& f) override;

    UiEvent<> onClick;
    std::vector<PersistentCall>& onClickCalls() { return onClickCalls_; }

    // Runs the click as a tap would (when interactable and enabled).
    void Press();

    uint32_t handledEvents() const override { return Selectable::handledEvents() | kClick; }
    void OnPointerClick(PointerEventData&) override { Press(); }

private:
    std::vector<PersistentCall> onClickCalls_;
};

}  // namespace platform
