#pragma once
// Base of the arcade-idle zones. The player standing on a zone fills the ring on its floor ("_Arc1" of its sprite's
// material counts down from 360 to 0); a full ring starts the zone's work, and leaving at any time cancels the fill
// or the work and resets the ring. The zone's object is tagged "Zone" and carries a trigger collider.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/motion/Tween.h"

namespace platform {
class Material;
class SceneObject;
class SpriteRenderer;
}  // namespace platform

class ZoneController : public platform::Component {
public:
    static constexpr float kRingRest = 360;

    bool isZoneEnabled = false;
    platform::Ref<platform::SceneObject> detectedPlayer;
    platform::Ref<platform::SpriteRenderer> zoneSpriteRenderer;
    platform::Tween gateTween;
    platform::RoutineHandle gateCoroutine;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;

    // `player` is the player's component; the zone finds its IdlePlayerController through it.
    virtual void TriggerEnterWithPlayer(platform::Component& player);
    virtual void TriggerExitWithPlayer();
    // The zone's work, started when the ring is full.
    virtual platform::Routine BehaviourCoroutine(platform::Ref<platform::Component> player) = 0;

    // The ring's arc now (360 without a ring material).
    float ringArc() const;

protected:
    // What the logs call this zone.
    std::string Who() const;

private:
    // The zone's own copy of its ring material, or nullptr (logged once) without one.
    platform::Material* RingMaterial();
    void SetRing(float arc);
    void StopWork();

    float arc_ = kRingRest;  // the ring's value, kept even where no material shows it
    bool ringReported_ = false;
};
