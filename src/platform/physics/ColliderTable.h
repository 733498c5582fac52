#pragma once
// The registered colliders of one physics world, kept in two Bullet dynamic AABB trees (triggers and solid
// colliders) that find trigger-contact candidates and ray-cast candidates (internal).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/ColliderEntry.h"

struct btDbvt;

namespace platform::phys {

struct RayHitRef {
    int slot = -1;
    float distance = 0;
    Vec3 normal{0.0f};
};

class ColliderTable {
public:
    ColliderTable();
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

    // The transform's change stamp when the slot last read it.
    uint32_t stamp(int slot) const { return stamps_[static_cast<size_t>(slot)]; }

    // Takes a new local shape, trigger flag and the transform's current pose; marks the collider moved.
    void Refresh(int slot, const ColliderShape& local, bool trigger, uint32_t stamp);
    // Moved (or changed) since the last trigger pass.
    void MarkMoved(int slot);
    bool moved(int slot) const { return movedFlags_[static_cast<size_t>(slot)] != 0; }
    const std::vector<int>& movedSlots() const { return moved_; }
    void ClearMoved();

    // Slots whose tree boxes touch this collider's box and that can make a trigger contact with it (at least one
    // of the two is a trigger); the collider itself excluded.
    void Candidates(int slot, std::vector<int>& out);
    // Rebalances the trees a little; once per physics step.
    void Maintain();

    // `dir` is unit length; `maxDistance` >= 0.
    bool RaycastClosest(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask, RayHitRef& best);
    void RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask, std::vector<RayHitRef>& out);

private:
    struct Scratch;
    btDbvt& TreeOf(bool trigger) { return trigger ? *triggers_ : *solids_; }
    void Place(ColliderEntry& e, int slot, const Aabb& previous);

    std::vector<ColliderEntry> entries_;
    std::vector<uint32_t> stamps_;
    std::vector<uint8_t> movedFlags_;
    std::vector<int> free_;
    std::vector<int> moved_;
    size_t live_ = 0;
    std::unique_ptr<btDbvt> triggers_;
    std::unique_ptr<btDbvt> solids_;
    std::unique_ptr<Scratch> scratch_;
    int insertedSinceRebuild_[2] = {0, 0};  // trigger tree, solid tree
    int changedSinceMaintain_[2] = {0, 0};  // leaves inserted or moved in the tree since the last Maintain
};

}  // namespace platform::phys
