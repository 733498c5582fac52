#pragma once
// A bobbing arrow that shows a first-time player the loop of the yard: over the first collect zone until the player
// carries something, then over the first building until it has been handed an item, then it goes away for good.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GenerateZoneController;
class IdlePlayerController;
namespace platform {
class Transform;
}

class IdleHintController : public platform::Component {
    PR_COMPONENT(IdleHintController)

public:
    static constexpr float kHeight = 1.6f;  // above the zone's floor
    static constexpr float kBob = 0.25f;

    platform::Ref<IdlePlayerController> player;
    platform::Ref<platform::Transform> firstZone;
    platform::Ref<GenerateZoneController> firstBuilding;

    void Fields(platform::FieldVisitor& f) override;
    void Update() override;

    // 0: over the first zone, 1: over the first building, 2: done.
    int step() const { return step_; }

private:
    int step_ = 0;
    float phase_ = 0;
};
