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
//
// Nobody may be stuck in it: while it shows and still waits for a purchase, purchases it does not need are held, so
// its own (two rings and one ring speed) stay payable; and when the wallet cannot pay the purchase it waits for, it
// moves on to the play button.
class TutorialPanel : public platform::Singleton<TutorialPanel> {
    PR_COMPONENT(TutorialPanel)

public:
    static inline platform::Event<> OnPlayButtonActivated;

    // What a purchase button sells, as far as the tutorial is concerned.
    enum class Purchase { Ring, Speed, Other };
    // Whether the running tutorial holds a purchase back for now.
    static bool Holds(Purchase purchase);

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
    // The purchase button the current step waits for, if any.
    platform::SceneObject* AwaitedPurchase();
    // When the wallet cannot pay the awaited purchase, the tutorial goes on to the play button.
    void MoveOnPastUnpayablePurchase();
    // Hides the hint, changes it and shows it again.
    void SetHint(const std::string& text);
    void MoveHand(const platform::Vec3& to, float duration);
    void StartMovement();
    // The screen point one unit below an object, through the main camera.
    bool ScreenPointBelow(const platform::SceneObject& object, platform::Vec3& out);
};
