#pragma once
// The registered colliders of one physics world and the broadphase (a Bullet dynamic AABB tree) that finds their
// trigger pairs and ray-cast candidates (internal).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/ColliderEntry.h"

class btDbvtBroadphase;
class btDispatcher;
struct btBroadphasePair;

namespace platform::phys {

struct RayHitRef {
    int slot = -1;
    float distance = 0;
    Vec3 normal{0.0f};
};

class ColliderTable {
public:
    explicit ColliderTable(btDispatcher* dispatcher);
    ~ColliderTable();
    ColliderTable(const ColliderTable&) = delete;
    ColliderTable& operator=(const ColliderTable&) = delete;

    // Reads the collider's shape and transform now.
    int Add(Collider& c, uint64_t reg, uint64_t order);
    void Remove(int slot);

    ColliderEntry& at(int slot) { return entries_[static_cast<size_t>(slot)]; }
    const ColliderEntry& at(int slot) const { return entries_[static_cast<size_t>(slot)]; }
    bool IsCurrent(int slot, uint64_t reg) const {
        return slot >= 0 && static_cast<size_t>(slot) < entries_.size() && entries_[slot].collider &&
               entries_[slot].reg == reg;
    }
    size_t capacity() const { return entries_.size(); }
    size_t size() const { return live_; }

    // Takes a new local shape, trigger flag and the transform's current pose; marks the entry moved.
    void Refresh(int slot, const ColliderShape& local, bool trigger, uint32_t stamp);
    void MarkMoved(int slot);
    const std::vector<int>& movedSlots() const { return moved_; }
    void ClearMoved();

    // `dir` is unit length; `maxDistance` finite and >= 0.
    bool RaycastClosest(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask, RayHitRef& best);
    void RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask, std::vector<RayHitRef>& out);

    // Brings the broadphase pair list up to date, then visits every pair (at least one trigger, boxes overlapping).
    void UpdatePairs();
    int pairCount() const;
    const btBroadphasePair& pair(int i) const;
    static int SlotOf(const void* proxy);

private:
    void PlaceProxy(ColliderEntry& e, int slot);

    std::vector<ColliderEntry> entries_;
    std::vector<int> free_;
    std::vector<int> moved_;
    size_t live_ = 0;
    btDispatcher* dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
};

}  // namespace platform::phys
