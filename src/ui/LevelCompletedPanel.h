#pragma once
#include <vector>

#include "framework/LevelFlowSignals.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "ui/Panel.h"

namespace platform {
class Button;
class Image;
class SceneObject;
class Sprite;
class TextLabel;
}  // namespace platform

// The end screen of a won level: the level just completed, the wallet, a reward bar that fills by thirds over every
// three levels and announces an unlock at each third, a next-level button and a settings button. It is shown before
// the level flow raises the level and banks the currency, so it shows the values from before the completion.
class LevelCompletedPanel : public Panel {
    PR_COMPONENT(LevelCompletedPanel)

public:
    static inline platform::Event<> OnLevelCompletedPanelShown;
    static inline platform::Event<> OnLevelCompletedPanelHide;
    static inline platform::Event<>& OnNextLevelButtonPressed = LevelFlowSignals::OnNextLevelButtonPressed;
    static inline platform::Event<> OnSettingsButtonPressed;

    void Fields(platform::FieldVisitor& f) override;
    void Initialize() override;
    void Show() override;
    void Hide() override;
    // Back from the settings: the texts and the reward bar as they were, the fill going on to its target, and no
    // second unlock.
    void Restore() override;

    void NextLevelButtonPressed();
    void SettingsButtonClicked();
    void AdjustCollectable();
    void AdjustLevelText();
    void AdjustSettingButton();
    void AdjustRetryButton() {}
    void FillProgressSlider(int perLevel);

    // The bar's fill image (first child of the bar) and its text (first child of that).
    platform::Image* progressFill() const;
    platform::TextLabel* progressText() const;

private:
    platform::Routine FillRoutine(float target);

    platform::Ref<platform::SceneObject> level;
    platform::Ref<platform::TextLabel> levelText;
    platform::Ref<platform::Button> nextLevelButton, settingsButton, retryButton;
    platform::Ref<platform::SceneObject> progressSlider;
    std::vector<platform::Sprite*> progressSliderImages;
    bool openLevelEndProgressSlider = false, activateCollectable = false, activateSettingButton = false,
         activateShowLevelText = false, activateRetryButtonOnEditor = false;
    platform::Ref<platform::SceneObject> collectable;
    platform::Ref<platform::TextLabel> collectableText;
    bool shown_ = false;
    float fillTarget_ = -1;  // the running fill's target; below 0 when no fill was started
};
