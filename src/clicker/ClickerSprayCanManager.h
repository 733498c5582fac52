#pragma once
// The conveyor of fill-scene spray cans: every 2.5 s (the first after 2 s) it scrolls its bands and signals every can
// to step one place left; a blob landing in its trigger fills the can at the filling spot. A blob just released
// holds the next step back by 0.15 s so that it can land first.
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "spray_cans/SprayCanConveyor.h"
#include "spray_cans/SprayCanSignals.h"

namespace platform {
class RenderComponent;
}

class ClickerSprayCanManager : public SprayCanConveyor {
    PR_COMPONENT(ClickerSprayCanManager)

public:
    static inline platform::Event<>& OnSprayCansMovement = SprayCanSignals::OnConveyorBeat;

    std::vector<platform::Ref<platform::RenderComponent>> bandRenderer;
    bool isFillScene = true;
    float time = 2;
    float waitTime = 0;

    void Fields(platform::FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void FillSprayCan(int level, platform::SceneObject* liq);
    void WaitTime();
    void SprayCanContinuousMovement();
    void BandMove();
    void BandMoveTween(platform::RenderComponent& band, float currentOffset, float nextVal);
    void OnCurrentFillingCupInitiliazed(platform::SceneObject* currentSprayCan);
    void OnFillSceneActive() { isFillScene = true; }
    void OnFillSceneDeactive() { isFillScene = false; }
};
