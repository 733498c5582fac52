#pragma once
#include "framework/GameController.h"

class AudioEvent;

// The level-flow controller of the runner scenes, holding the money-pickup and obstacle sounds.
class RunnerGameController : public GameController {
    PR_COMPONENT(RunnerGameController)

public:
    static RunnerGameController* instance() { return instance_.Get(); }

    AudioEvent* collectableSound = nullptr;
    AudioEvent* obstacleSound = nullptr;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;

private:
    static inline platform::Ref<RunnerGameController> instance_;
};
