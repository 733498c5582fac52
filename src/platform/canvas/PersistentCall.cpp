/*
 * Runs calls stored as data: a target object, a component name and a method name. FindTarget
 * resolves these through UiActionRegistry at each use, Check stops there, and Invoke goes on to
 * run the operation. Failures come back as text, which InvokePersistentCalls logs under the
 * owner's name.
 */
#include "platform/canvas/PersistentCall.h"

#include "platform/canvas/UiActionRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {
// On success both the component and `entry` are set; on failure the result is null and `why` names
// the first step that failed. The first component that is accepted and not pending destruction
// wins, so later matches on the same object are not called.
Component* FindTarget(const PersistentCall& c, const UiActionRegistry::Entry*& entry, std::string& why) {
    entry = UiActionRegistry::Find(c.component, c.method);
    if (!entry) {
        why = "no operation " + c.component + "." + c.method + " is registered";
        return nullptr;
    }
    SceneObject* obj = c.target.Get();
    if (!obj) {
        why = c.target.IsDestroyed() ? "the target of " + c.component + "." + c.method + " is destroyed"
                                     : "no target object for " + c.component + "." + c.method;
        return nullptr;
    }
    for (const auto& comp : obj->components())
        if (!comp->pendingDestroy() && entry->accepts(*comp)) return comp.get();
    why = "'" + obj->name() + "' has no " + c.component + " for " + c.method;
    return nullptr;
}
}  // namespace

bool PersistentCall::Check(std::string& why) const {
    const UiActionRegistry::Entry* entry = nullptr;
    return FindTarget(*this, entry, why) != nullptr;
}

bool PersistentCall::Invoke(std::string* why) const {
    const UiActionRegistry::Entry* entry = nullptr;
    std::string reason;
    Component* target = FindTarget(*this, entry, reason);
    if (!target) {
        if (why) *why = reason;
        return false;
    }
    entry->invoke(*target);
    return true;
}

void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& owner) {
    // A copy: a call may change the control that holds the list.
    const std::vector<PersistentCall> copy = calls;
    for (const PersistentCall& c : copy) {
        std::string why;
        // A failed call is only logged, and the ones after it still run.
        if (!c.Invoke(&why)) Log::Error("UI '" + owner + "': cannot call: " + why);
    }
}

}  // namespace platform
