#pragma once
#include "framework/GameController.h"

class AudioEvent;

// The level-flow controller of the merge and fill scenes, holding their sound events.
class MergeGateGameController : public GameController {
    PR_COMPONENT(MergeGateGameController)

public:
    static MergeGateGameController* instance() { return instance_.Get(); }

    AudioEvent* gateSelectSound = nullptr;
    AudioEvent* gateDropSound = nullptr;
    AudioEvent* addRingSound = nullptr;
    AudioEvent* mergeSound = nullptr;
    AudioEvent* liquidSound = nullptr;
    AudioEvent* gateRefusedSound = nullptr;  // a ring's drop is refused and it goes back
    AudioEvent* fillingLiquidSound = nullptr;
    AudioEvent* spraySound = nullptr;
    AudioEvent* levelEndSound = nullptr;
    AudioEvent* tripleGateSoundSound = nullptr;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;

private:
    static inline platform::Ref<MergeGateGameController> instance_;
};
