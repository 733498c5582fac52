#pragma once
// Drives the gameplay panel's level progress bar from the runner's way along the track: empty at the start, full
// when the runner's front reaches the front of the level-end wall. The bar shows the furthest point reached, so an
// obstacle's knockback does not empty it again. Sits on the runner's scene object, beside its trigger collider.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}

class RunProgressController : public platform::Component {
    PR_COMPONENT(RunProgressController)

public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The way from the start to the wall's front, and how far the runner has come (0 before a run or without a wall).
    float distance() const { return distance_; }
    float travelled() const { return travelled_; }

private:
    float LeadZ() const;
    void GameEnded();

    platform::Ref<platform::Collider> body_;
    float startZ_ = 0;
    float distance_ = 0;
    float travelled_ = 0;
    bool measuring_ = false;
};
