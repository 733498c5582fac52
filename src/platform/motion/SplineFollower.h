#pragma once
// Carries its scene object along a spline at followSpeed world units per second (negative goes back), facing along
// the spline. percent is the position along the spline by length, 0..1, and can be set at any time.
#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Spline;

class SplineFollower : public Component {
    PR_COMPONENT(SplineFollower)
public:
    // At the end of an open spline: stand still, or start over from the other end. Closed splines always wrap.
    enum class EndBehaviour { Stop, Loop };

    Ref<Spline> spline;
    bool follow = true;
    float followSpeed = 0;
    EndBehaviour endBehaviour = EndBehaviour::Stop;
    // In the follower's frame on the spline: x right, y up, z along the spline.
    Vec3 offset{0.0f};
    // Set the scene object's rotation too (looking along the spline, world up).
    bool applyRotation = true;
    // With a negative speed, look back the way it travels instead of along increasing percent.
    bool faceTravelDirection = false;

    void Fields(FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    float percent() const { return percent_; }
    // Moves the object there at once; wraps on a closed or looping spline, clamps on a stopping one.
    void SetPercent(float percent);
    // Puts the object at the current percent.
    void Place();

private:
    float Normalise(float p) const;
    void PlaceOn(const Spline& s);

    float percent_ = 0;
    // Where on the spline's length table the last placing found it; only a hint, checked on every use.
    size_t sampleHint_ = 0;
};

}  // namespace platform

PR_ENUM_NAMES(platform::SplineFollower::EndBehaviour, {"Stop", 0}, {"Loop", 1});
