#pragma once
#include <functional>
#include <vector>

#include "platform/canvas/PersistentCall.h"
#include "platform/canvas/PointerHandler.h"
#include "platform/canvas/UiEvent.h"
#include "platform/core/Component.h"

namespace platform {

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerDown;
    std::vector<PersistentCall> calls;   // from content
    UiEvent<PointerEventData&> callback;  // from code

    void Fields(FieldVisitor& f) {
        f("eventID", eventID);
        f("calls", calls);
    }
};

// Runs callbacks for chosen pointer events on its rectangle (a touch area that starts the level on pointer down).
// It takes every pointer event kind, so none of them passes on to objects above it in the hierarchy.
class EventTrigger : public Component, public PointerHandler {
    PR_COMPONENT(EventTrigger)

public:
    void Fields(FieldVisitor& f) override;

    std::vector<EventTriggerEntry>& triggers() { return triggers_; }
    // Adds a callback to the entry of that kind (made when missing).
    void AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn, Component* owner = nullptr);

    uint32_t handledEvents() const override { return 0xFFu; }
    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

private:
    void Fire(EventTriggerType type, PointerEventData& e);
    std::vector<EventTriggerEntry> triggers_;
};

}  // namespace platform

PR_ENUM_NAMES(platform::EventTriggerType, {"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3},
              {"PointerClick", 4}, {"BeginDrag", 5}, {"Drag", 6}, {"EndDrag", 7});
