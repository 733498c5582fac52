#pragma once
// The level flow of the arcade-idle mode: it holds the mode's times and sounds and completes the level once every
// building target has received all it needs. Nothing of the mode is saved.
#include <vector>

#include "framework/GameController.h"
#include "platform/core/Ref.h"

class AudioEvent;

class ArcadeIdleGameController : public GameController {
    PR_COMPONENT(ArcadeIdleGameController)

public:
    static ArcadeIdleGameController* instance() { return instance_.Get(); }

    // Each carries a GenerateZoneController.
    std::vector<platform::Ref<platform::SceneObject>> buildingTargets;
    float resourceCollectTime = 0.2f;   // each transfer's move and the pause between two transfers
    float resourceCreationTime = 1.0f;  // between two items of a collect zone
    float zoneFillSpeed = 360.0f;       // ring arc units per second
    AudioEvent* collectAudio = nullptr;
    AudioEvent* dropAudio = nullptr;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    // False while some building still needs something; otherwise completes the level and returns true.
    bool CheckBuildings();
    // Items all building targets still need together.
    int RemainingNeeds() const;

private:
    static inline platform::Ref<ArcadeIdleGameController> instance_;
};
