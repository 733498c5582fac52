#pragma once
#include "framework/LevelFlowSignals.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/motion/Tween.h"
#include "ui/Panel.h"

namespace platform {
class Button;
class Image;
class Joystick;
class SceneObject;
class Template;
class TextLabel;
class Transform;
}  // namespace platform
class FloatVariable;

// The screen during play: level text, level progress bar, wallet counter, retry and pause buttons, an optional
// economy button and the idle mode's joystick. It also shows collected currency: an icon sliding from the item to
// the counter, or a "+N" counter that bursts into six icons flying into the wallet.
class GamePlayPanel : public Panel {
    PR_COMPONENT(GamePlayPanel)

public:
    static inline platform::Event<> OnGamePlayPanelShown;
    static inline platform::Event<> OnGamePlayPanelHide;
    static inline platform::Event<>& OnLevelRestart = LevelFlowSignals::OnLevelRestart;
    static inline platform::Event<> OnPauseButtonPressed;
    static inline platform::Event<> OnEconomyButtonPressed;

    platform::Ref<platform::Joystick> idleJoystick;  // read by the idle mode

    ~GamePlayPanel() override;
    void Fields(platform::FieldVisitor& f) override;
    void Initialize() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;
    // Escape or P pauses like the pause button (desktop keyboards).
    void Update() override;

    void AdjustCollectable();
    void AdjustRetryButton();
    void AdjustPauseButton();
    void AdjustLevelSlider();
    void AdjustLevelText();
    void RetryButtonClicked();
    void PauseButtonClicked();
    void ActivateIdleJoystick();
    void GameStarted() {}
    // The wallet plus the running level's unbanked currency.
    void SetCollectableText();

    void SlideCollectableImageOnScreen(platform::Transform& collectableTransform,
                                       const platform::Template* collectableImagePrefab, float time);
    void StackCollectableOnUI(const platform::Template* collectableImagePrefab, float amount, float time,
                              bool SaveCollectable = false);

    // The number the "+N" counter holds (0 while it is hidden between bursts).
    float StackedAmount() const;

private:
    void Unsubscribe();
    platform::Routine StackRoutine(const platform::Template* prefab, float collected, float time, bool save);
    // Banks the stacked amount (save) or adds it to the running level's currency.
    void CreditStack(float collected, bool save);
    platform::SceneObject* MakeIcon(const platform::Template* prefab, const platform::Vec3& position, float scale);

    platform::Ref<platform::Button> retryButton, pauseButton;
    platform::Ref<platform::SceneObject> economyButton;
    platform::Ref<platform::SceneObject> levelSlider;
    platform::Ref<platform::SceneObject> levelTextObject;
    platform::Ref<platform::TextLabel> levelText;
    platform::Ref<platform::SceneObject> collectable;  // its child at index 1 is where flying icons end
    platform::Ref<platform::TextLabel> collectableText;
    platform::Ref<platform::SceneObject> slidePoint;
    FloatVariable* sessionCurrency = nullptr;
    platform::Ref<platform::SceneObject> collectableCounter;
    platform::Ref<platform::TextLabel> collectableCounterText;
    platform::Ref<platform::Image> collectableCounterImage;
    bool openLevelSlider = false, openLevelText = false, showRetryButton = false, showPauseButton = false,
         activateCollectable = false;

    platform::RoutineHandle stackRoutine_;
    // A burst still waiting to fly: settled at once if the panel goes away first, so no pickup is lost.
    bool stackWaiting_ = false;
    float stackCollected_ = 0;
    bool stackSave_ = false;
    platform::Tween creditCall_;  // the credit after the icons' flight
};
