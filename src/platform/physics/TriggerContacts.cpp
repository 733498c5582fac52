/*
 * Tracks which collider pairs touch from step to step and reports the changes as events. Update
 * tests moved colliders against the table's candidates and stamps each touching pair in map_ with
 * the current pass number. It then sweeps the map, where a pair without the stamp ends if either
 * side moved. table.Maintain() comes last, after the sweep has read the moved flags and slots.
 */
#include "platform/physics/TriggerContacts.h"

#include <algorithm>

#include "platform/physics/ColliderTable.h"

namespace platform::phys {

namespace {

// Side A is the collider with the lower order. The map sorts its pairs by registration id instead,
// so the sides may swap here.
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
    ++pass_;
    // The vector may already hold events; only those from this index on are sorted and rotated.
    const size_t firstEvent = events.size();
    for (int m : table.movedSlots()) {
        const ColliderEntry& em = table.at(m);
        if (!em.collider || !em.valid) continue;
        candidates_.clear();
        table.Candidates(m, candidates_);
        for (int c : candidates_) {
            const ColliderEntry& ec = table.at(c);
            if (!ec.valid) continue;
            // Parts of one object or of one rigid body never touch each other.
            if (em.object == ec.object || (em.body >= 0 && em.body == ec.body)) continue;
            // Sorting the ids gives a pair one key from either side: (7, 3) and (3, 7) both become
            // {3, 7}. The slots swap along with them.
            Key key{em.reg, ec.reg};
            int lo = m, hi = c;
            if (key.lo > key.hi) {
                std::swap(key.lo, key.hi);
                std::swap(lo, hi);
            }
            auto it = map_.find(key);
            if (it != map_.end() && it->second.seen == pass_) continue;  // both moved: tested from the other side
            // Only touching pairs get a stamp, so two moved colliders that are apart may be tested
            // once from each side.
            if (!WorldShape::Overlap(em.shape, ec.shape)) continue;
            if (it != map_.end()) {
                it->second.seen = pass_;
            } else {
                map_.emplace(key, Record{lo, hi, pass_});
                events.push_back(MakeEvent(true, table, lo, hi));
            }
        }
    }
    const size_t firstExit = events.size();
    for (auto it = map_.begin(); it != map_.end();) {
        const Record& r = it->second;
        if (r.seen == pass_) {
            ++it;
            continue;
        }
        // Must precede MakeEvent, which reads both slots from the table.
        if (!table.IsCurrent(r.slotLo, it->first.lo) || !table.IsCurrent(r.slotHi, it->first.hi)) {
            it = map_.erase(it);  // a collider left: no call
            continue;
        }
        if (!table.moved(r.slotLo) && !table.moved(r.slotHi)) {
            ++it;  // neither moved: still touching
            continue;
        }
        events.push_back(MakeEvent(false, table, r.slotLo, r.slotHi));
        it = map_.erase(it);
    }
    auto byOrder = [](const ContactEvent& a, const ContactEvent& b) {
        return a.orderA != b.orderA ? a.orderA < b.orderA : a.orderB < b.orderB;
    };
    // Ends before beginnings: leaving one zone and entering the next in one step ends in the next.
    std::sort(events.begin() + firstEvent, events.begin() + firstExit, byOrder);
    std::sort(events.begin() + firstExit, events.end(), byOrder);
    // Enters were appended first, so the two sorted ranges trade places: [enter1, enter2, exit1]
    // becomes [exit1, enter1, enter2].
    std::rotate(events.begin() + firstEvent, events.begin() + firstExit, events.end());
    table.Maintain();
}

}  // namespace platform::phys
