#include "platform/core/Event.h"

#include <algorithm>

namespace platform {
namespace {
std::vector<EventBase*>& Registry() {
    static std::vector<EventBase*> events;
    return events;
}
}  // namespace

EventBase::EventBase() { Registry().push_back(this); }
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

}  // namespace platform
