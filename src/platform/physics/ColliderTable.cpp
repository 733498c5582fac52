#include "platform/physics/ColliderTable.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"

namespace platform::phys {

namespace {

// Broadphase groups: trigger proxies pair with everything, solid ones only with triggers, so solid-solid pairs
// (the dynamics' business) never enter this list.
constexpr int kTriggerGroup = 1;
constexpr int kSolidGroup = 2;

void* ProxyUser(int slot) { return reinterpret_cast<void*>(static_cast<intptr_t>(slot) + 1); }

bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

bool LayerInMask(int layer, int mask) {
    if (mask == -1) return true;
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u);
}

// Ray candidates from the tree, checked exactly against each collider's shape.
struct RayCollector final : btBroadphaseRayCallback {
    const std::vector<ColliderEntry>* entries = nullptr;
    Vec3 origin{0.0f}, dir{0.0f};
    float maxDistance = 0;
    int mask = -1;
    std::vector<RayHitRef>* all = nullptr;
    RayHitRef best;
    bool found = false;

    bool process(const btBroadphaseProxy* proxy) override {
        const int slot = ColliderTable::SlotOf(proxy->m_clientObject);
        const ColliderEntry& e = (*entries)[static_cast<size_t>(slot)];
        if (!e.collider || !e.valid || !LayerInMask(e.object->layer(), mask)) return true;
        float t;
        Vec3 n;
        if (!e.shape.Raycast(origin, dir, maxDistance, t, n)) return true;
        if (all) {
            all->push_back({slot, t, n});
        } else if (!found || t < best.distance || (t == best.distance && e.order < (*entries)[best.slot].order)) {
            best = {slot, t, n};
            found = true;
        }
        return true;
    }
};

// Limits the broadphase ray of an unlimited cast.
constexpr float kLongestRay = 1e7f;

void PrepareRay(RayCollector& cb, const Vec3& origin, const Vec3& dir, float maxDistance, btVector3& from,
                btVector3& to) {
    // A little longer than asked: the tree's boxes may be exact, and a hit at exactly maxDistance counts.
    const float len = std::min(maxDistance, kLongestRay) * 1.0001f + 1e-4f;
    from = ToBt(origin);
    to = ToBt(origin + dir * len);
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
    cb.m_lambda_max = len;
    cb.origin = origin;
    cb.dir = dir;
    cb.maxDistance = maxDistance;
}

}  // namespace

ColliderTable::ColliderTable(btDispatcher* dispatcher)
    : dispatcher_(dispatcher), broadphase_(std::make_unique<btDbvtBroadphase>()) {}

ColliderTable::~ColliderTable() {
    for (auto& e : entries_)
        if (e.proxy) broadphase_->destroyProxy(e.proxy, dispatcher_);
}

int ColliderTable::SlotOf(const void* user) { return static_cast<int>(reinterpret_cast<intptr_t>(user) - 1); }

int ColliderTable::Add(Collider& c, uint64_t reg, uint64_t order) {
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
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
    if (e.proxy) broadphase_->destroyProxy(e.proxy, dispatcher_);
    e.proxy = nullptr;
    e.collider = nullptr;
    e.object = nullptr;
    e.transform = nullptr;
    e.reg = 0;
    --live_;
    free_.push_back(slot);
}

void ColliderTable::Refresh(int slot, const ColliderShape& local, bool trigger, uint32_t stamp) {
    ColliderEntry& e = entries_[slot];
    e.local = local;
    e.stamp = stamp;
    e.shape = WorldShape::From(local, *e.transform);
    e.aabb = e.shape.Bounds();
    const bool valid = Finite(e.aabb);
    if (!valid && e.valid)
        Log::Error(fmt::format("Collider on '{}' has a non-finite transform; it is left out of physics until fixed",
                               e.object->name()));
    e.valid = valid;
    if (!valid) e.aabb = Aabb{};
    if (e.proxy && e.trigger != trigger) {
        broadphase_->destroyProxy(e.proxy, dispatcher_);
        e.proxy = nullptr;
    }
    e.trigger = trigger;
    PlaceProxy(e, slot);
    MarkMoved(slot);
}

void ColliderTable::PlaceProxy(ColliderEntry& e, int slot) {
    const btVector3 lo = ToBt(e.aabb.min), hi = ToBt(e.aabb.max);
    if (e.proxy) {
        broadphase_->setAabb(e.proxy, lo, hi, dispatcher_);
        return;
    }
    const int group = e.trigger ? kTriggerGroup : kSolidGroup;
    const int mask = e.trigger ? -1 : kTriggerGroup;
    e.proxy = broadphase_->createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, ProxyUser(slot), group, mask, dispatcher_);
}

void ColliderTable::MarkMoved(int slot) {
    ColliderEntry& e = entries_[slot];
    if (e.moved) return;
    e.moved = true;
    moved_.push_back(slot);
}

void ColliderTable::ClearMoved() {
    for (int s : moved_) entries_[s].moved = false;
    moved_.clear();
}

bool ColliderTable::RaycastClosest(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask,
                                   RayHitRef& best) {
    RayCollector cb;
    cb.entries = &entries_;
    cb.mask = layerMask;
    btVector3 from, to;
    PrepareRay(cb, origin, dir, maxDistance, from, to);
    broadphase_->rayTest(from, to, cb);
    if (cb.found) best = cb.best;
    return cb.found;
}

void ColliderTable::RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask,
                               std::vector<RayHitRef>& out) {
    RayCollector cb;
    cb.entries = &entries_;
    cb.mask = layerMask;
    cb.all = &out;
    btVector3 from, to;
    PrepareRay(cb, origin, dir, maxDistance, from, to);
    broadphase_->rayTest(from, to, cb);
    std::sort(out.begin(), out.end(), [&](const RayHitRef& a, const RayHitRef& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return entries_[a.slot].order < entries_[b.slot].order;
    });
}

void ColliderTable::UpdatePairs() { broadphase_->calculateOverlappingPairs(dispatcher_); }

int ColliderTable::pairCount() const { return broadphase_->getOverlappingPairCache()->getNumOverlappingPairs(); }

const btBroadphasePair& ColliderTable::pair(int i) const {
    return broadphase_->getOverlappingPairCache()->getOverlappingPairArray()[i];
}

}  // namespace platform::phys
