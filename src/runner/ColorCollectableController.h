#pragma once
// A colour collectable: paint fills its containers one portion at a time, turning it a quarter turn per portion; when
// all are full (or the runner has caught up) it slides onto the band at the track's left edge and rides it into the
// triple-gate machine, delivering its portions.
#include "platform/core/Routine.h"
#include "platform/motion/Tween.h"
#include "runner/PaintCollectableController.h"

class ColorCollectableController : public PaintCollectableController {
    PR_COMPONENT(ColorCollectableController)

public:
    // World x of the band, and the speed along it.
    static constexpr float kBandX = -7.3f;
    static constexpr float kBandSpeed = 32.0f;
    static constexpr float kFullContainer = 0.65f;

    std::vector<platform::Ref<platform::SceneObject>> containers;
    int currentContainerIndex = 0;
    bool moveToBand = false;
    bool inGatePlace = false;
    bool inBand = false;
    bool movementStarted = false;
    float currentHealth = 0;
    int value = 0;
    float damageValue = 0;
    platform::Ref<platform::SceneObject> player;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;

    // Portions a pending amount of paint makes.
    static int PortionCount(float paint);

private:
    void SlideToBand();
    void PaintHit(float damage);
    platform::Routine PortionFill(platform::Ref<platform::SceneObject> container);
    void Deliver(platform::SceneObject& trigger);
    bool AllContainersFull() const;

    platform::Vec3 startScale{1, 1, 1};
    platform::Tween bounceTween;
    platform::Tween animTween;
    platform::Ref<platform::ParticleSystem> shootParticle;
    bool warnedNoRunner_ = false;
};
