#pragma once
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

// A call set in content: the registered operation `method` of the `component` class on the `target` object.
//   {"target": "#12", "component": "PlayButtonController", "method": "OnPlayButtonClicked"}
struct PersistentCall {
    Ref<SceneObject> target;
    std::string component;
    std::string method;

    void Fields(FieldVisitor& f) {
        f("target", target);
        f("component", component);
        f("method", method);
    }

    // Runs the operation; false (with the reason) when the target is gone or the operation cannot be found.
    bool Invoke(std::string* why = nullptr) const;
    // Whether it could run, without running it.
    bool Check(std::string& why) const;
};

// Runs every call of the list, logging those that cannot run with the name of the control (`owner`).
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& owner);

}  // namespace platform
