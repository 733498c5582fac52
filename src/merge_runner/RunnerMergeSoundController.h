#pragma once
// The merge tray's sounds: the merge objects themselves only give haptic pulses, so this plays a sound when an object
// has settled (bought, moved, sent back or merged) and another when one is chosen for the run.
#include "merge_runner/RunnerMergeGateController.h"
#include "platform/core/Component.h"

class AudioEvent;

class RunnerMergeSoundController : public platform::Component {
    PR_COMPONENT(RunnerMergeSoundController)

public:
    AudioEvent* placedSound = nullptr;
    AudioEvent* chosenSound = nullptr;

    void Fields(platform::FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    void Placed();
    void Chosen(RunnerMergeGateController::ObjectTypes type);

private:
    void Play(AudioEvent* sound);
};
