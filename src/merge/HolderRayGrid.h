#pragma once
// The holder behind a dragged merge object: a grid of parallel rays cast from around the object, the holder hit by
// most rays wins (the first one hit keeps a tie). Its buffers are kept so a drag frame allocates nothing.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

namespace platform {
class PhysicsWorld;
class SceneObject;
class Transform;
}  // namespace platform

class HolderRayGrid {
public:
    static const std::string kHolderTag;
    static const platform::Color kGreen;
    static const platform::Color kRed;

    static bool SameColor(const platform::Color& a, const platform::Color& b);

    // Each ray's nearest hit not `skip`ped decides it; `holderOf` maps that hit to the holder it stands for, or to
    // nullptr when the ray found none.
    template <class Skip, class HolderOf>
    platform::SceneObject* Cast(platform::PhysicsWorld& physics, const platform::Vec3& from,
                                const platform::Vec3& rayDirection, int columns, int rows, float distance, Skip&& skip,
                                HolderOf&& holderOf) {
        const platform::Vec3 dir = Normalized(rayDirection);
        Begin();
        for (int col = 0; col < columns; ++col) {
            const float dx = 0.8f - 0.1f * static_cast<float>(col);
            for (int row = 0; row < rows; ++row) {
                const float dy = 0.1f * static_cast<float>(row);
                platform::SceneObject* h = nullptr;
                for (const platform::RaycastHit& hit :
                     Ray(physics, platform::Vec3(from.x + dx, from.y - dy, from.z), dir, distance)) {
                    platform::Transform* t = hit.transform();
                    if (!t || skip(*t)) continue;
                    h = holderOf(*t);
                    break;
                }
                Count(h);
            }
        }
        return MostHit();
    }

private:
    static platform::Vec3 Normalized(const platform::Vec3& v);
    void Begin();
    const std::vector<platform::RaycastHit>& Ray(platform::PhysicsWorld& physics, const platform::Vec3& origin,
                                                 const platform::Vec3& dir, float distance);
    void Count(platform::SceneObject* holder);
    platform::SceneObject* MostHit() const;

    std::vector<platform::SceneObject*> hitHolders_;
    std::vector<int> hitCounts_;
    std::vector<platform::RaycastHit> rayHits_;
};
