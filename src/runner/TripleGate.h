#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class LiquidVolume;


class PlayerController;

// One gate of the triple-gate machine: filled by paint the runner collected; once full it lights up, and the runner
// driving through it sends its XP to the gun-level slider.
class TripleGate : public platform::Component {
    PR_COMPONENT(TripleGate)

public:
    // A gate's fill level when it is full.
    static constexpr float kFullLevel = 0.85f;

    platform::Ref<LiquidVolume> liquid;
    bool gateActivated = false;
    float gateLevel = 0;
    platform::Ref<platform::SceneObject> levelText;
    platform::Ref<platform::SceneObject> percentageText;

    static inline platform::Event<float> OnCurrentGatePassed;

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void Passing(PlayerController& runner);
};
