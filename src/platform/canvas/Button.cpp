/*
 * Runs a press in a fixed order, first the canvas system's event, then the calls from content,
 * then the code listeners, provided the button is interactable.
 */
#include "platform/canvas/Button.h"

#include "platform/canvas/CanvasSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/core/SceneObject.h"

namespace platform {

PR_REGISTER_COMPONENT(Button);

void Button::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f("onClick", onClickCalls_);
}

void Button::Press() {
    if (!IsInteractable()) return;
    // Any listener may destroy the button, so self is tested before its members are used again.
    Ref<Component> self(this);
    if (CanvasSystem* canvas = world().GetSystem<CanvasSystem>()) canvas->onButtonPressed.Invoke(*this);
    if (!self) return;
    InvokePersistentCalls(onClickCalls_, sceneObject().name());
    if (self) onClick.Invoke();
}

}  // namespace platform
