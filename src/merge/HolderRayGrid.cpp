/*
 * Holds the steps that Cast runs for each grid: clear the tally, cast a ray, count its holder,
 * pick the winner. hitHolders_ and hitCounts_ run in parallel, one index for a holder and its
 * count.
 */
#include "merge/HolderRayGrid.h"

#include <cmath>

#include "platform/physics/PhysicsWorld.h"

using platform::SceneObject;
using platform::Vec3;

const std::string HolderRayGrid::kHolderTag = "Holder";
const platform::Color HolderRayGrid::kGreen{0, 1, 0, 1};
const platform::Color HolderRayGrid::kRed{1, 0, 0, 1};

bool HolderRayGrid::SameColor(const platform::Color& a, const platform::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // Compares squared distance, so channels may differ by about 0.00001 in all; red against green
    // gives 2.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

Vec3 HolderRayGrid::Normalized(const Vec3& v) {
    const float len2 = v.x * v.x + v.y * v.y + v.z * v.z;
    // A zero vector stays zero instead of being divided by zero.
    return len2 > 0 ? v / std::sqrt(len2) : Vec3(0);
}

void HolderRayGrid::Begin() {
    hitHolders_.clear();
    hitCounts_.clear();
}

const std::vector<platform::RaycastHit>& HolderRayGrid::Ray(platform::PhysicsWorld& physics, const Vec3& origin,
                                                            const Vec3& dir, float distance) {
    physics.RaycastAll(origin, dir, distance, platform::PhysicsWorld::kAllLayers, rayHits_);
    // The next call overwrites this buffer, so a caller must finish with the hits first. Cast
    // takes the first usable hit and so relies on nearest-first order.
    return rayHits_;
}

void HolderRayGrid::Count(SceneObject* holder) {
    if (!holder) return;
    size_t i = 0;
    while (i < hitHolders_.size() && hitHolders_[i] != holder) ++i;
    if (i == hitHolders_.size()) {
        hitHolders_.push_back(holder);
        hitCounts_.push_back(0);
    }
    ++hitCounts_[i];
}

SceneObject* HolderRayGrid::MostHit() const {
    SceneObject* result = nullptr;
    // Starting at 0 gives nullptr when no ray found a holder; counts 5, 7, 7 pick the second
    // holder.
    int best = 0;
    for (size_t i = 0; i < hitHolders_.size(); ++i)
        if (hitCounts_[i] > best) {  // strictly more: the first hit keeps a tie
            best = hitCounts_[i];
            result = hitHolders_[i];
        }
    return result;
}
