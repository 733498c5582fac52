#pragma once
#include <cstdint>

#include "platform/canvas/PointerEventData.h"

namespace platform {

// Implemented by components that take pointer events (buttons, sliders, input fields, event triggers, joysticks).
// The event system sends each event to the first active component up the hierarchy from the hit graphic that
// handles that kind (`handledEvents`), and to no other.
class PointerHandler {
public:
    enum Kind : uint32_t {
        kEnter = 1u << 0,
        kExit = 1u << 1,
        kDown = 1u << 2,
        kUp = 1u << 3,
        kClick = 1u << 4,
        kBeginDrag = 1u << 5,
        kDrag = 1u << 6,
        kEndDrag = 1u << 7,
    };

    virtual ~PointerHandler() = default;
    virtual uint32_t handledEvents() const = 0;
    // False: drags start with the first movement after the press (controls that follow the finger at once).
    virtual bool usesDragThreshold() const { return true; }

    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
};

}  // namespace platform
