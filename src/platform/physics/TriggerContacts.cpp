#include "platform/physics/TriggerContacts.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/ColliderTable.h"

namespace platform::phys {

namespace {

ContactEvent MakeEvent(bool enter, const ColliderTable& table, int s1, int s2) {
    const ColliderEntry& a = table.at(s1);
    const ColliderEntry& b = table.at(s2);
    ContactEvent e;
    e.enter = enter;
    if (a.order <= b.order) {
        e.slotA = s1, e.slotB = s2, e.regA = a.reg, e.regB = b.reg, e.orderA = a.order, e.orderB = b.order;
    } else {
        e.slotA = s2, e.slotB = s1, e.regA = b.reg, e.regB = a.reg, e.orderA = b.order, e.orderB = a.order;
    }
    return e;
}

}  // namespace

void TriggerContacts::Update(ColliderTable& table, std::vector<ContactEvent>& events) {
    table.UpdatePairs();
    ++pass_;
    const size_t firstEvent = events.size();
    const int n = table.pairCount();
    for (int i = 0; i < n; ++i) {
        const btBroadphasePair& p = table.pair(i);
        int s0 = ColliderTable::SlotOf(p.m_pProxy0->m_clientObject);
        int s1 = ColliderTable::SlotOf(p.m_pProxy1->m_clientObject);
        const ColliderEntry& e0 = table.at(s0);
        const ColliderEntry& e1 = table.at(s1);
        if (!e0.valid || !e1.valid || (!e0.trigger && !e1.trigger)) continue;
        // Parts of one object or of one rigid body never touch each other.
        if (e0.object == e1.object || (e0.body >= 0 && e0.body == e1.body)) continue;
        Key key{e0.reg, e1.reg};
        if (key.lo > key.hi) {
            std::swap(key.lo, key.hi);
            std::swap(s0, s1);
        }
        auto it = map_.find(key);
        const bool touching =
            (e0.moved || e1.moved) ? WorldShape::Overlap(e0.shape, e1.shape) : it != map_.end();
        if (!touching) continue;
        if (it != map_.end()) {
            it->second.seen = pass_;
        } else {
            map_.emplace(key, Record{s0, s1, pass_});
            events.push_back(MakeEvent(true, table, s0, s1));
        }
    }
    const size_t firstExit = events.size();
    for (auto it = map_.begin(); it != map_.end();) {
        const Record& r = it->second;
        if (r.seen == pass_) {
            ++it;
            continue;
        }
        if (table.IsCurrent(r.slotLo, it->first.lo) && table.IsCurrent(r.slotHi, it->first.hi))
            events.push_back(MakeEvent(false, table, r.slotLo, r.slotHi));
        it = map_.erase(it);
    }
    auto byOrder = [](const ContactEvent& a, const ContactEvent& b) {
        return a.orderA != b.orderA ? a.orderA < b.orderA : a.orderB < b.orderB;
    };
    // Ends before beginnings: leaving one zone and entering the next in one step ends in the next.
    std::sort(events.begin() + firstEvent, events.begin() + firstExit, byOrder);
    std::sort(events.begin() + firstExit, events.end(), byOrder);
    std::rotate(events.begin() + firstEvent, events.begin() + firstExit, events.end());
}

}  // namespace platform::phys
