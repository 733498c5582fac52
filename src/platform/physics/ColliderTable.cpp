/*
 * Finds colliders near a box or along a ray by keeping each registered one as a leaf in one of two
 * bounding-box trees, triggers apart from solids. Add and Refresh compute the world shape and
 * bounds, place the leaf and put the slot on the moved list; Candidates and the ray casts then
 * walk the trees, and rays are tested again on the exact shape. Slots are reused, so a stored slot
 * must be checked against its registration id. The walks share scratch stacks, so casts on one
 * table must not overlap in time.
 */
#include "platform/physics/ColliderTable.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"

namespace platform::phys {

namespace {

// The slot is stored plus one, so that slot 0 does not become a null pointer; SlotOf undoes it.
void* LeafData(int slot) { return reinterpret_cast<void*>(static_cast<intptr_t>(slot) + 1); }
int SlotOf(const btDbvtNode* leaf) { return static_cast<int>(reinterpret_cast<intptr_t>(leaf->data) - 1); }

bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

// Within the world's limit; false for non-finite values too.
bool InRange(const Aabb& b) {
    const float l = math::kWorldLimit;
    return b.min.x >= -l && b.min.y >= -l && b.min.z >= -l && b.max.x <= l && b.max.y <= l && b.max.z <= l;
}

// Mask -1 accepts even layers outside 0 to 31, which other masks reject. Mask 5 has bits 0 and 2
// set and accepts layers 0 and 2.
bool LayerInMask(int layer, int mask) {
    if (mask == -1) return true;
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u);
}

btDbvtVolume Volume(const Aabb& b) { return btDbvtVolume::FromMM(ToBt(b.min), ToBt(b.max)); }

// Tree boxes grow by this margin, and ahead along a collider's motion, so that small steps leave the tree alone.
constexpr float kTreeMargin = 0.05f;
constexpr float kLookAhead = 4.0f;  // steps of the last motion

// Limits the tree ray of an unlimited cast.
constexpr float kLongestRay = 1e7f;

struct CollectLeaves final : btDbvt::ICollide {
    std::vector<int>* out = nullptr;
    int self = -1;
    void Process(const btDbvtNode* leaf) override {
        const int s = SlotOf(leaf);
        if (s != self) out->push_back(s);
    }
};

// Ray candidates from the trees, checked exactly against each collider's shape.
struct RayCollector final : btDbvt::ICollide {
    const std::vector<ColliderEntry>* entries = nullptr;
    Vec3 origin{0.0f}, dir{0.0f};
    float maxDistance = 0;
    int mask = -1;
    std::vector<RayHitRef>* all = nullptr;
    RayHitRef best;
    bool found = false;

    void Process(const btDbvtNode* leaf) override {
        const int slot = SlotOf(leaf);
        const ColliderEntry& e = (*entries)[static_cast<size_t>(slot)];
        // An out-of-range collider still has a leaf, parked at the origin, so valid must be tested
        // before its shape is used.
        if (!e.collider || !e.valid || !LayerInMask(e.object->layer(), mask)) return;
        float t;
        Vec3 n;
        if (!e.shape.Raycast(origin, dir, maxDistance, t, n)) return;
        // With a list, each hit is kept. Otherwise equal distances go to the earlier registered
        // collider, since the order in which a tree visits its leaves changes as it is rebalanced.
        if (all) {
            all->push_back({slot, t, n});
        } else if (!found || t < best.distance || (t == best.distance && e.order < (*entries)[best.slot].order)) {
            best = {slot, t, n};
            found = true;
        }
    }
};

}  // namespace

struct ColliderTable::Scratch {
    btNodeStack queryStack;
    btAlignedObjectArray<const btDbvtNode*> rayStack;
};

ColliderTable::ColliderTable()
    : triggers_(std::make_unique<btDbvt>()), solids_(std::make_unique<btDbvt>()), scratch_(std::make_unique<Scratch>()) {}

ColliderTable::~ColliderTable() = default;

int ColliderTable::Add(Collider& c, uint64_t reg, uint64_t order) {
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        // Growing entries_ may move it, so references from at() must not be held across an Add.
        entries_.emplace_back();
        stamps_.push_back(0);
        movedFlags_.push_back(0);
    }
    ColliderEntry& e = entries_[slot];
    e = ColliderEntry{};
    e.collider = &c;
    e.object = &c.sceneObject();
    e.transform = &c.transform();
    e.reg = reg;
    e.order = order;
    ++live_;
    Refresh(slot, c.LocalShape(), c.isTrigger(), e.transform->changeStamp());
    return slot;
}

void ColliderTable::Remove(int slot) {
    ColliderEntry& e = entries_[slot];
    if (!e.collider) return;
    // The leaf goes first, while e.trigger still tells which tree holds it. The slot may stay on
    // the moved list, where Candidates ignores it for having no collider.
    if (e.leaf) TreeOf(e.trigger).remove(e.leaf);
    e = ColliderEntry{};
    --live_;
    free_.push_back(slot);
}

void ColliderTable::Refresh(int slot, const ColliderShape& local, bool trigger, uint32_t stamp) {
    ColliderEntry& e = entries_[slot];
    const Aabb previous = e.aabb;
    e.local = local;
    stamps_[slot] = stamp;
    e.shape = WorldShape::From(local, *e.transform);
    e.aabb = e.shape.Bounds();
    const bool valid = InRange(e.aabb);
    // Logged only on the change from valid to invalid, so a collider that stays outside does not
    // log on each refresh.
    if (!valid && e.valid) {
        if (!Finite(e.aabb))
            Log::Error(fmt::format("Collider on '{}' has a non-finite transform; it is left out of physics until fixed",
                                   e.object->name()));
        else
            Log::Error(fmt::format("Collider on '{}' reaches outside the physics range (-{:.0f} to {:.0f}); it is left out "
                                   "of physics until it is back inside",
                                   e.object->name(), math::kWorldLimit, math::kWorldLimit));
    }
    e.valid = valid;
    // The leaf stays in the tree with a point box at the origin, which keeps non-finite numbers
    // out of the tree.
    if (!valid) e.aabb = Aabb{};
    // A leaf belongs to one tree; with it gone, Place inserts a new one in the other.
    if (e.leaf && e.trigger != trigger) {
        TreeOf(e.trigger).remove(e.leaf);
        e.leaf = nullptr;
    }
    e.trigger = trigger;
    Place(e, slot, previous);
    MarkMoved(slot);
}

void ColliderTable::Place(ColliderEntry& e, int slot, const Aabb& previous) {
    btDbvtVolume volume = Volume(e.aabb);
    btDbvt& tree = TreeOf(e.trigger);
    if (!e.leaf) {
        e.leaf = tree.insert(volume, LeafData(slot));
        // One-by-one insertion (a scene load) grows a deep tree that makes every insertion slower: rebuild it from
        // the top each time it has grown by half, which keeps a whole load at O(n log n).
        ++changedSinceMaintain_[e.trigger ? 0 : 1];
        int& inserted = insertedSinceRebuild_[e.trigger ? 0 : 1];
        // From empty, the first rebuild comes at 65 leaves and, without removals, the next after
        // 66 more insertions, at 131.
        if (++inserted > 64 && inserted > tree.m_leaves / 2) {
            tree.optimizeTopDown(8);
            inserted = 0;
        }
        return;
    }
    // The tree box reaches ahead: a step of 0.1 along x stretches it by 0.4 that way, besides the
    // margin. While the new box still fits inside, update returns false and the tree is left
    // alone.
    const Vec3 motion = (e.aabb.center() - previous.center()) * kLookAhead;
    if (tree.update(e.leaf, volume, ToBt(motion), kTreeMargin)) ++changedSinceMaintain_[e.trigger ? 0 : 1];
}

void ColliderTable::MarkMoved(int slot) {
    // The flag keeps a slot from being listed twice.
    if (movedFlags_[slot]) return;
    movedFlags_[slot] = 1;
    moved_.push_back(slot);
}

void ColliderTable::ClearMoved() {
    for (int s : moved_) movedFlags_[s] = 0;
    moved_.clear();
}

void ColliderTable::Candidates(int slot, std::vector<int>& out) {
    const ColliderEntry& e = entries_[slot];
    if (!e.collider || !e.valid) return;
    CollectLeaves collect;
    collect.out = &out;
    collect.self = slot;
    const btDbvtVolume volume = Volume(e.aabb);
    // Appends to out without clearing it. Two solids make no trigger contact, so a solid searches
    // only the trigger tree.
    triggers_->collideTVNoStackAlloc(triggers_->m_root, volume, scratch_->queryStack, collect);
    if (e.trigger) solids_->collideTVNoStackAlloc(solids_->m_root, volume, scratch_->queryStack, collect);
}

void ColliderTable::Maintain() {
    // A tree only wears where its leaves moved: as many re-insertions as leaves moved this step, up to 1 % of the
    // leaves (Bullet's own broadphase rate), and none for a tree where nothing moved.
    btDbvt* trees[2] = {triggers_.get(), solids_.get()};
    for (int i = 0; i < 2; ++i) {
        const int changed = changedSinceMaintain_[i];
        changedSinceMaintain_[i] = 0;
        // With 250 leaves, 10 changes give min(10, 1 + 2) = 3 passes.
        if (changed > 0) trees[i]->optimizeIncremental(std::min(changed, 1 + trees[i]->m_leaves / 100));
    }
}

namespace {
void CastThrough(btDbvt& tree, btAlignedObjectArray<const btDbvtNode*>& stack, RayCollector& cb) {
    if (!tree.m_root) return;
    // A little longer than asked, so that a hit at exactly maxDistance is not cut by the tree.
    const float len = std::min(cb.maxDistance, kLongestRay) * 1.0001f + 1e-4f;
    const btVector3 from = ToBt(cb.origin), to = ToBt(cb.origin + cb.dir * len);
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        // A zero component would divide by zero, so a huge value takes the place of the inverse.
        inverse[i] = cb.dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / cb.dir[i];
        signs[i] = inverse[i] < 0.0f;
    }
    tree.rayTestInternal(tree.m_root, from, to, inverse, signs, len, btVector3(0, 0, 0), btVector3(0, 0, 0), stack, cb);
}
}  // namespace

bool ColliderTable::RaycastClosest(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask,
                                   RayHitRef& best) {
    RayCollector cb;
    cb.entries = &entries_;
    cb.mask = layerMask;
    cb.origin = origin;
    cb.dir = dir;
    cb.maxDistance = maxDistance;
    // One collector goes through both trees, so its best is the nearest hit of the two; the
    // caller's best is untouched on a miss.
    CastThrough(*solids_, scratch_->rayStack, cb);
    CastThrough(*triggers_, scratch_->rayStack, cb);
    if (cb.found) best = cb.best;
    return cb.found;
}

void ColliderTable::RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask,
                               std::vector<RayHitRef>& out) {
    RayCollector cb;
    cb.entries = &entries_;
    cb.mask = layerMask;
    cb.all = &out;
    cb.origin = origin;
    cb.dir = dir;
    cb.maxDistance = maxDistance;
    CastThrough(*solids_, scratch_->rayStack, cb);
    CastThrough(*triggers_, scratch_->rayStack, cb);
    // Sorts all of out, including entries it held before the call.
    std::sort(out.begin(), out.end(), [&](const RayHitRef& a, const RayHitRef& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return entries_[a.slot].order < entries_[b.slot].order;
    });
}

}  // namespace platform::phys
