#pragma once
// A corn cob: every paint hit fills a batch of its balls (cans of the shot x damage), which pop off, roll onto the
// band and ride it into the triple-gate machine one unit each; the hit pays money shown by a floating number.
#include "platform/core/Routine.h"
#include "runner/PaintCollectableController.h"

class CornCollectableController : public PaintCollectableController {
    PR_COMPONENT(CornCollectableController)

public:
    static constexpr float kBandX = -7.3f;
    static constexpr float kFullBall = 0.7f;

    float currentHealth = 0;
    const platform::Template* moneyTextUI = nullptr;
    platform::Ref<platform::SceneObject> particlePos;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    // Ball holders still on the cob: of the children it started with, every one but the last, less those whose balls
    // have popped off. Splashes parented to the cob later are not holders.
    int ballHolderCount() const;
    // Colour group of ball i among m balls: a new colour every m / 9 balls.
    static int ColorGroupOf(int i, int m);

private:
    platform::Routine PaintRoutine(int damage, int shotSize);
    platform::Routine BallFill(int n);
    void PopBall(platform::SceneObject& holder, platform::SceneObject& ball, int a);
    void ShowMoney(float money, float z0);
    std::vector<platform::Transform*> HoldersOnCob() const;

    platform::Ref<platform::ParticleSystem> shootParticle;
    std::vector<platform::Ref<platform::SceneObject>> holders_;
};
