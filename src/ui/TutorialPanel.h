#pragma once
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace platform {
class SceneObject;
}

// The tutorial overlay: a pointing hand and a hint text, driven step by step by the merge, ring and runner modes.
// Hand moves are linear position tweens; offsets are along the world axes in UI units.
class TutorialPanel : public platform::Singleton<TutorialPanel> {
    PR_COMPONENT(TutorialPanel)

public:
    static inline platform::Event<> OnPlayButtonActivated;

    platform::Ref<platform::SceneObject> handImage, addRingButton, upgradeSpeedButton, brush, playButton, tutorialText;
    platform::Ref<platform::SceneObject> firstPos, secondPos;
    float time = 0;      // one leg of the back-and-forth movement
    float timeLeft = 0;  // until the next movement
    bool isMovement = false;
    bool speedButtonPressed = false;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    void AddRing();
    void Tap();
    void UpgradeSpeed();
    void PlayButton();
    void HandImageMergeMovement(platform::SceneObject* current, platform::SceneObject* next);
    void HandImageSetPosMovement(platform::SceneObject* current);
    void Deactivate();

private:
    // Hides the hint, changes it and shows it again.
    void SetHint(const std::string& text);
    void MoveHand(const platform::Vec3& to, float duration);
    void StartMovement();
    // The screen point one unit below an object, through the main camera.
    bool ScreenPointBelow(const platform::SceneObject& object, platform::Vec3& out);
};
