/*
 * Keeps callbacks in entries keyed by event kind; when an event arrives, each entry of that kind
 * runs its persistent calls first, then its code listeners.
 */
#include "platform/canvas/EventTrigger.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace platform {

PR_REGISTER_COMPONENT(EventTrigger);

void EventTrigger::Fields(FieldVisitor& f) { f("triggers", triggers_); }

// Joins the first entry of that kind, so code listeners added here share one entry even if content
// holds several.
void EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn, Component* owner) {
    for (EventTriggerEntry& e : triggers_) {
        if (e.eventID == type) {
            e.callback.AddListener(owner, std::move(fn));
            return;
        }
    }
    EventTriggerEntry e;
    e.eventID = type;
    e.callback.AddListener(owner, std::move(fn));
    triggers_.push_back(std::move(e));
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& data) {
    // Entries are copied first: a callback may add entries (or destroy this trigger).
    std::vector<EventTriggerEntry> entries;
    for (const EventTriggerEntry& e : triggers_)
        if (e.eventID == type) entries.push_back(e);
    // Copied too, since this component may be gone after the first callback.
    const std::string name = sceneObject().name();
    for (EventTriggerEntry& e : entries) {
        InvokePersistentCalls(e.calls, name);
        e.callback.Invoke(data);
    }
}

}  // namespace platform
