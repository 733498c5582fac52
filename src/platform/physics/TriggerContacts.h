#pragma once
// The trigger contacts in progress and how one physics step changes them (internal).
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "platform/physics/ContactEvent.h"

namespace platform::phys {

class ColliderTable;

class TriggerContacts {
public:
    // Finds the contacts of this step and appends the changes to `events`: ends first, then beginnings, each in
    // order of the colliders' registration. Only colliders moved (or changed) since the last pass are tested; a
    // pair of unmoved ones keeps its state. Contacts of colliders that left the table end without an event.
    void Update(ColliderTable& table, std::vector<ContactEvent>& events);
    size_t size() const { return map_.size(); }

private:
    struct Key {
        uint64_t lo, hi;  // registration ids
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t h = k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + 0x632BE59BD9B4E019ull + (k.lo << 6) + (k.lo >> 2));
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };
    struct Record {
        int slotLo, slotHi;
        uint32_t seen;
    };
    // Contacts begin and end all the time: their nodes come back to a pool of our own, so that once the pool has
    // grown to the level's most contacts at once, none of them costs a heap allocation.
    std::pmr::unsynchronized_pool_resource pool_;
    std::pmr::unordered_map<Key, Record, KeyHash> map_{&pool_};
    std::vector<int> candidates_;
    uint32_t pass_ = 0;
};

}  // namespace platform::phys
