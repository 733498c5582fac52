#pragma once
// The runner's two views and the way between them: the merge-area view (camera parked over the merge area, the
// gameplay and upgrade panels shown) and the track view (camera following the runner, the start panel current),
// and the tap that starts the run.
#include "framework/TutorialProgress.h"

namespace platform {
class SceneObject;
}
class PlayerController;

class RunnerViews {
public:
    explicit RunnerViews(PlayerController& runner) : runner_(runner) {}

    // Creation: the first view for the tutorial step read at creation.
    void EnterFirstView(TutorialStep tutorial);
    void OnUpgradeButtonPressed();
    void OnPlayButtonPressed();
    void GameStarted();

private:
    void MergeAreaEntry();
    void MergeAreaArrival();
    platform::SceneObject* MergeAreaContent() const;

    PlayerController& runner_;
};
