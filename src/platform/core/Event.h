#pragma once
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

// Base of every static event, so that a test harness can clear all of them and report leaked subscriptions.
class EventBase {
public:
    EventBase();
    virtual ~EventBase();
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;

    virtual void Clear() = 0;
    virtual size_t SubscriberCount() const = 0;

    static void ClearAll();
    static size_t TotalSubscriptions();
};

// A multicast list of callbacks. Subscribe(obj, &Class::Method) and Unsubscribe(obj, &Class::Method) match by object
// and method. Raise calls the subscribers captured when it starts, so handlers may subscribe or unsubscribe meanwhile.
template <class... Args>
class Event : public EventBase {
public:
    using FreeFn = void (*)(Args...);

    template <class C, class M>
    void Subscribe(C* object, M method) {
        Sub s = MakeSub(object, method);
        Mutable().push_back(s);
    }
    void Subscribe(FreeFn fn) { Mutable().push_back(MakeFree(fn)); }

    // Removes the last matching subscription, like removing a delegate.
    template <class C, class M>
    void Unsubscribe(C* object, M method) {
        Remove(MakeSub(object, method));
    }
    void Unsubscribe(FreeFn fn) { Remove(MakeFree(fn)); }

    // Removes every subscription of the given object.
    void UnsubscribeAll(const void* object) {
        if (!list_) return;
        auto& v = Mutable();
        std::erase_if(v, [&](const Sub& s) { return s.object == object; });
    }

    bool HasSubscribers() const { return list_ && !list_->empty(); }
    size_t SubscriberCount() const override { return list_ ? list_->size() : 0; }
    void Clear() override { list_.reset(); }

    template <class... A>
    void Raise(A&&... args) const {
        if (!list_ || list_->empty()) return;
        std::shared_ptr<const std::vector<Sub>> captured = list_;
        for (const Sub& s : *captured) s.thunk(s, args...);
    }
    template <class... A>
    void operator()(A&&... args) const {
        Raise(std::forward<A>(args)...);
    }

private:
    struct Sub {
        void* object = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
        void (*thunk)(const Sub&, Args...) = nullptr;
        bool Same(const Sub& o) const {
            return object == o.object && thunk == o.thunk && std::memcmp(method, o.method, sizeof(method)) == 0;
        }
    };

    template <class C, class M>
    static Sub MakeSub(C* object, M method) {
        static_assert(sizeof(M) <= sizeof(Sub::method), "method pointer too large");
        Sub s;
        s.object = const_cast<void*>(static_cast<const void*>(object));
        std::memcpy(s.method, &method, sizeof(M));
        s.thunk = [](const Sub& self, Args... args) {
            M m;
            std::memcpy(&m, self.method, sizeof(M));
            (static_cast<C*>(self.object)->*m)(args...);
        };
        return s;
    }
    static Sub MakeFree(FreeFn fn) {
        Sub s;
        std::memcpy(s.method, &fn, sizeof(fn));
        s.thunk = [](const Sub& self, Args... args) {
            FreeFn f;
            std::memcpy(&f, self.method, sizeof(f));
            f(args...);
        };
        return s;
    }

    // Copy on write: a raise in progress keeps its captured list.
    std::vector<Sub>& Mutable() {
        if (!list_) {
            list_ = std::make_shared<std::vector<Sub>>();
        } else if (list_.use_count() > 1) {
            list_ = std::make_shared<std::vector<Sub>>(*list_);
        }
        return *std::const_pointer_cast<std::vector<Sub>>(list_);
    }
    void Remove(const Sub& key) {
        if (!list_) return;
        auto& v = Mutable();
        for (size_t i = v.size(); i-- > 0;) {
            if (v[i].Same(key)) {
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<const std::vector<Sub>> list_;
};

}  // namespace platform
