#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

// Base of every event, so that a test harness can report leaked subscriptions, and so that connections can find
// their event while it exists.
class EventBase {
public:
    EventBase();
    virtual ~EventBase();
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;

    virtual void Clear() = 0;
    // Live subscriptions: those of destroyed engine objects do not count.
    virtual size_t SubscriberCount() const = 0;

    static void ClearAll();
    static size_t TotalSubscriptions();

protected:
    friend class Connection;
    virtual void Disconnect(uint64_t id) = 0;
    virtual bool Connected(uint64_t id) const = 0;
    static uint64_t NextId();
    static void ReportDuplicate();
    // Connections hold this weakly: it expires with the event.
    const std::shared_ptr<EventBase* const>& self() const { return self_; }

private:
    std::shared_ptr<EventBase* const> self_;
};

// One subscription, handed back by Subscribe. Copies name the same subscription; dropping them leaves it in place.
// Empty (never connected) when Subscribe refused a duplicate.
class Connection {
public:
    Connection() = default;
    bool connected() const;
    // Ends the subscription; nothing happens when it has ended already or its event is gone.
    void Disconnect();

private:
    template <class...>
    friend class Event;
    Connection(std::weak_ptr<EventBase* const> event, uint64_t id) : event_(std::move(event)), id_(id) {}
    std::weak_ptr<EventBase* const> event_;
    uint64_t id_ = 0;
};

// A connection that ends its subscription when it goes, for owners that are not engine objects.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.Disconnect();
            c_ = std::exchange(o.c_, {});
        }
        return *this;
    }
    ~ScopedConnection() { c_.Disconnect(); }
    bool connected() const { return c_.connected(); }
    void Disconnect() { c_.Disconnect(); }

private:
    Connection c_;
};

// A multicast list of callbacks. Subscribe(obj, &Class::Method) and Unsubscribe(obj, &Class::Method) match by object
// and method; subscribing the same method of the same object twice is refused (with a log line). Raise calls the
// subscribers captured when it starts, so handlers may subscribe or unsubscribe meanwhile.
// A subscription of an engine object (component, scene object) ends when the object is destroyed, so a component
// that never unsubscribes is not called after its end; components still subscribe in OnEnable and unsubscribe in
// OnDisable. Other owners keep the returned Connection (or a ScopedConnection) to end theirs.
template <class... Args>
class Event : public EventBase {
public:
    using FreeFn = void (*)(Args...);

    template <class C, class M>
    Connection Subscribe(C* object, M method) {
        Sub s = MakeSub(object, method);
        if constexpr (requires { object->lifeToken(); }) s.owner = Owner(object->lifeToken());
        if (list_)
            for (const Sub& o : *list_)
                if (o.live() && o.Same(s)) {
                    ReportDuplicate();
                    return {};
                }
        return Add(std::move(s));
    }
    Connection Subscribe(FreeFn fn) { return Add(MakeFree(fn)); }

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

    bool HasSubscribers() const { return SubscriberCount() > 0; }
    size_t SubscriberCount() const override {
        size_t n = 0;
        if (list_)
            for (const Sub& s : *list_) n += s.live();
        return n;
    }
    void Clear() override { list_.reset(); }

    template <class... A>
    void Raise(A&&... args) const {
        if (!list_ || list_->empty()) return;
        std::shared_ptr<const std::vector<Sub>> captured = list_;
        for (const Sub& s : *captured)
            if (s.live()) s.thunk(s, args...);
    }
    template <class... A>
    void operator()(A&&... args) const {
        Raise(std::forward<A>(args)...);
    }

private:
    // The subscriber's life token, held while the subscription is listed.
    class Owner {
    public:
        Owner() = default;
        explicit Owner(LifeToken* t) : t_(t) {
            if (t_) t_->Retain();
        }
        Owner(const Owner& o) : Owner(o.t_) {}
        Owner(Owner&& o) noexcept : t_(std::exchange(o.t_, nullptr)) {}
        Owner& operator=(Owner o) noexcept {
            std::swap(t_, o.t_);
            return *this;
        }
        ~Owner() {
            if (t_) t_->Release();
        }
        bool alive() const { return !t_ || t_->alive; }

    private:
        LifeToken* t_ = nullptr;
    };

    struct Sub {
        void* object = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
        void (*thunk)(const Sub&, Args...) = nullptr;
        Owner owner;
        uint64_t id = 0;
        bool live() const { return owner.alive(); }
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

    Connection Add(Sub s) {
        s.id = NextId();
        uint64_t id = s.id;
        Mutable().push_back(std::move(s));
        return Connection(self(), id);
    }

    // Copy on write: a raise in progress keeps its captured list. Subscriptions of destroyed owners are dropped here.
    std::vector<Sub>& Mutable() {
        if (!list_) {
            list_ = std::make_shared<std::vector<Sub>>();
        } else if (list_.use_count() > 1) {
            list_ = std::make_shared<std::vector<Sub>>(*list_);
        }
        auto& v = *std::const_pointer_cast<std::vector<Sub>>(list_);
        std::erase_if(v, [](const Sub& s) { return !s.live(); });
        return v;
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
    void Disconnect(uint64_t id) override {
        if (!list_) return;
        auto& v = Mutable();
        std::erase_if(v, [&](const Sub& s) { return s.id == id; });
    }
    bool Connected(uint64_t id) const override {
        if (list_)
            for (const Sub& s : *list_)
                if (s.id == id) return s.live();
        return false;
    }

    std::shared_ptr<const std::vector<Sub>> list_;
};

}  // namespace platform
