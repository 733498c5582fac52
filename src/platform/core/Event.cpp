/*
 * Keeps a process-wide list of live events, joined on construction and left on destruction, so
 * that they can be cleared or counted together. Connections reach their event through a weak
 * pointer and name their subscription by id.
 */
#include "platform/core/Event.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {
namespace {
std::vector<EventBase*>& Registry() {
    static std::vector<EventBase*> events;
    return events;
}
}  // namespace

EventBase::EventBase() : self_(std::make_shared<EventBase* const>(this)) { Registry().push_back(this); }
EventBase::~EventBase() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}
void EventBase::ClearAll() {
    for (EventBase* e : Registry()) e->Clear();
}
size_t EventBase::TotalSubscriptions() {
    size_t n = 0;
    for (EventBase* e : Registry()) n += e->SubscriberCount();
    return n;
}
uint64_t EventBase::NextId() {
    // Ids start at 1, so the 0 of an empty Connection matches no subscription.
    static uint64_t next = 0;
    return ++next;
}
void EventBase::ReportDuplicate() {
    Log::Warning("Event: this method of this object is subscribed already; the second subscription is refused");
}

bool Connection::connected() const {
    auto e = event_.lock();
    return e && (*e)->Connected(id_);
}

void Connection::Disconnect() {
    if (auto e = event_.lock()) (*e)->Disconnect(id_);
    event_.reset();
}

}  // namespace platform
