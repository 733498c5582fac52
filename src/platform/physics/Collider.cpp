/*
 * Connects a collider component to the physics world and answers geometric queries about it.
 * Enabling registers it, and disabling or destruction unregisters it through physics_, which is
 * null while it is not registered. Setters pass real changes on to the physics world, whereas the
 * bounds, closest-point and ray queries build a fresh world shape from the current transform and
 * so work without registration.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldShape.h"

namespace platform {

Collider::~Collider() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::Fields(FieldVisitor& f) {
    f("isTrigger", isTrigger_);
    f("center", center_);
}

namespace {
std::string LimitText() { return fmt::format("{:.0f}", math::kWorldLimit); }

void CheckNumber(std::vector<FieldProblem>& out, const char* field, float v) {
    // The negated comparison also catches NaN, which is not less than or equal to anything; a
    // negative value inside the range passes.
    if (!(std::fabs(v) <= math::kWorldLimit))
        out.push_back({field, fmt::format("{:g} is outside the physics range (-{} to {})", v, LimitText(), LimitText())});
}

void CheckVector(std::vector<FieldProblem>& out, const char* field, const Vec3& v) {
    if (std::fabs(v.x) <= math::kWorldLimit && std::fabs(v.y) <= math::kWorldLimit && std::fabs(v.z) <= math::kWorldLimit)
        return;
    out.push_back({field, fmt::format("[{:g}, {:g}, {:g}] is outside the physics range (-{} to {} on each axis)", v.x,
                                      v.y, v.z, LimitText(), LimitText())});
}
}  // namespace

void Collider::CheckFields(std::vector<FieldProblem>& problems) const {
    // The virtual LocalShape lets one check serve each kind, and only the values that kind uses
    // are tested.
    const ColliderShape s = LocalShape();
    CheckVector(problems, "center", s.center);
    switch (s.kind) {
        case ShapeKind::Box: CheckVector(problems, "size", s.size); break;
        case ShapeKind::Sphere: CheckNumber(problems, "radius", s.radius); break;
        case ShapeKind::Capsule:
            CheckNumber(problems, "radius", s.radius);
            CheckNumber(problems, "height", s.height);
            break;
    }
}

void Collider::OnEnable() { PhysicsWorld::Of(world()).Register(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
    if (center_ == center) return;
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (physics_) physics_->ShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return physics_ ? physics_->AttachedBody(*this) : nullptr; }

Aabb Collider::bounds() const { return phys::WorldShape::From(LocalShape(), transform()).Bounds(); }

Vec3 Collider::ClosestPoint(const Vec3& position) const {
    return phys::WorldShape::From(LocalShape(), transform()).ClosestPoint(position);
}

bool Collider::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance) const {
    const float len = glm::length(direction);
    // A zero or NaN direction fails the first test. Dividing by the length makes t a world
    // distance: (0, 0, 5) is cast as (0, 0, 1).
    if (!(len > 0) || std::isnan(maxDistance) || maxDistance < 0) return false;
    const Vec3 dir = direction / len;
    float t;
    Vec3 n;
    if (!phys::WorldShape::From(LocalShape(), transform()).Raycast(origin, dir, maxDistance, t, n)) return false;
    // Written only on a hit, so a miss leaves the caller's value alone.
    hit = RaycastHit{const_cast<Collider*>(this), origin + dir * t, n, t};
    return true;
}

}  // namespace platform
