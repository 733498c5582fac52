/*
 * Moves an object along a spline by keeping a percent and placing the object there. Update turns
 * speed into a share of the spline's length, Normalise wraps or clamps the result, and PlaceOn
 * writes position and rotation; SetPercent and Place use the same placing.
 */
#include "platform/motion/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Spline.h"

namespace platform {

PR_REGISTER_COMPONENT(SplineFollower);

void SplineFollower::Fields(FieldVisitor& f) {
    f("spline", spline);
    f("follow", follow);
    f("followSpeed", followSpeed);
    f("percent", percent_);
    f("endBehaviour", endBehaviour);
    f("offset", offset);
    f("applyRotation", applyRotation);
    f("faceTravelDirection", faceTravelDirection);
    percent_ = Normalise(percent_);
}

float SplineFollower::Normalise(float p) const {
    if (!std::isfinite(p)) return 0.0f;
    const Spline* s = spline.Get();
    // Looping on an open spline wraps as a closed one does: 1.25 becomes 0.25.
    if ((s && s->closed()) || endBehaviour == EndBehaviour::Loop) return p - std::floor(p);
    return std::clamp(p, 0.0f, 1.0f);
}

void SplineFollower::Start() {
    if (spline) Place();
}

void SplineFollower::Update() {
    const Spline* s = spline.Get();
    if (!s || !follow) return;
    const float length = s->Length();
    // Speed 2 on a length of 20 adds 0.1 per second.
    if (length > 0 && followSpeed != 0) percent_ = Normalise(percent_ + followSpeed * world().time().deltaTime() / length);
    PlaceOn(*s);
}

void SplineFollower::SetPercent(float p) {
    percent_ = Normalise(p);
    if (spline) Place();
}

void SplineFollower::Place() {
    if (const Spline* s = spline.Get()) PlaceOn(*s);
}

void SplineFollower::PlaceOn(const Spline& s) {
    Vec3 point, forward;
    s.Evaluate(percent_, point, forward, sampleHint_);
    if (faceTravelDirection && followSpeed < 0) forward = -forward;
    const Quat look = math::LookRotation(forward, Vec3(0, 1, 0));
    Transform& t = transform();
    // The offset turns with the look direction even when the rotation itself is not applied.
    t.SetPosition(point + look * offset);
    if (applyRotation) t.SetRotation(look);
}

}  // namespace platform
