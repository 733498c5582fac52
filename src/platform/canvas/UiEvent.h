#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

// Listeners of one control's event (a button's click, a slider's value). A listener added with an owner component
// is skipped once that component is destroyed, so panels can bind their buttons with [this] lambdas safely.
// Listeners added or removed while the event runs take effect from the next invocation.
template <class... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;

    void AddListener(Fn fn) { listeners_.push_back({Ref<Component>(), false, std::move(fn)}); }
    void AddListener(Component* owner, Fn fn) { listeners_.push_back({Ref<Component>(owner), owner != nullptr, std::move(fn)}); }
    template <class C>
    void AddListener(C* owner, void (C::*method)(Args...)) {
        AddListener(owner, [owner, method](Args... a) { (owner->*method)(a...); });
    }
    // Removes every listener added with this owner.
    void RemoveListeners(const Component* owner) {
        std::erase_if(listeners_, [&](const Listener& l) { return l.owned && l.owner.Raw() == owner; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    template <class... A>
    void Invoke(A&&... args) const {
        const std::vector<Listener> copy = listeners_;
        for (const Listener& l : copy) {
            if (l.owned && !l.owner) continue;
            l.fn(args...);
        }
    }

private:
    struct Listener {
        Ref<Component> owner;
        bool owned = false;
        Fn fn;
    };
    std::vector<Listener> listeners_;
};

}  // namespace platform
