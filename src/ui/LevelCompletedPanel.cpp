/*
 * Fills the end screen from stored preferences and moves the reward bar one step per completed
 * level. Show does the full setup, including recording an unlock, while Restore only reactivates
 * the panel and resumes the fill. The two share shown_ and fillTarget_, which outlive Hide, so a
 * return from the settings neither rewinds the bar nor unlocks twice. The buttons only raise
 * events or open the settings; progress to the next level is left to the listeners.
 */
#include "ui/LevelCompletedPanel.h"

#include <string>

#include "framework/Data.h"
#include "framework/RequiredField.h"
#include "framework/TovikExtensions.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/PanelManager.h"
#include "ui/SettingsPanel.h"

PR_REGISTER_COMPONENT(LevelCompletedPanel);

void LevelCompletedPanel::Fields(platform::FieldVisitor& f) {
    f("level", level);
    f("levelText", levelText);
    f("nextLevelButton", nextLevelButton);
    f("settingsButton", settingsButton);
    f("retryButton", retryButton);
    f("progressSlider", progressSlider);
    f("progressSliderImages", progressSliderImages);
    f("openLevelEndProgressSlider", openLevelEndProgressSlider);
    f("activateCollectable", activateCollectable);
    f("activateSettingButton", activateSettingButton);
    f("activateShowLevelText", activateShowLevelText);
    f("activateRetryButtonOnEditor", activateRetryButtonOnEditor);
    f("collectable", collectable);
    f("collectableText", collectableText);
}

void LevelCompletedPanel::Initialize() {
    if (RequiredField::Check(*this, "settingsButton", settingsButton))
        settingsButton->onClick.AddListener(this, &LevelCompletedPanel::SettingsButtonClicked);
    if (RequiredField::Check(*this, "nextLevelButton", nextLevelButton))
        nextLevelButton->onClick.AddListener(this, &LevelCompletedPanel::NextLevelButtonPressed);
}

void LevelCompletedPanel::Show() {
    Panel::Show();
    shown_ = true;
    // Cleared before the fill is set up, because FillProgressSlider can return early and Restore
    // must not then resume a target from an earlier Show.
    fillTarget_ = -1;
    if (openLevelEndProgressSlider) FillProgressSlider(3);
    else if (progressSlider) progressSlider->SetActive(false);
    OnLevelCompletedPanelShown.Raise();
    AdjustCollectable();
    AdjustLevelText();
    AdjustSettingButton();
}

void LevelCompletedPanel::Restore() {
    // A panel that was never shown has no texts or bar to return to, so it gets the full Show.
    if (!shown_) {
        Show();
        return;
    }
    Panel::Show();
    // The fill routine stopped when the panel was hidden; it goes on from where the bar stands.
    if (fillTarget_ >= 0 && progressFill()) StartRoutine(FillRoutine(fillTarget_));
    OnLevelCompletedPanelShown.Raise();
}

void LevelCompletedPanel::Hide() {
    Panel::Hide();
    OnLevelCompletedPanelHide.Raise();
}

void LevelCompletedPanel::NextLevelButtonPressed() { OnNextLevelButtonPressed.Raise(); }

void LevelCompletedPanel::SettingsButtonClicked() {
    PanelManager::ShowPanel<SettingsPanel>(true, true);
    OnSettingsButtonPressed.Raise();
}

void LevelCompletedPanel::AdjustCollectable() {
    if (activateCollectable) {
        if (collectable) collectable->SetActive(true);
        if (collectableText)
            collectableText->SetText(TovikExtensions::VX_ConvertNumberToString(
                Data::GetWallet(platform::Prefs::Of(world())), true));
    } else if (collectable) {
        collectable->SetActive(false);
    }
}

void LevelCompletedPanel::AdjustLevelText() {
    if (activateShowLevelText) {
        if (level) level->SetActive(true);
        if (levelText) levelText->SetText("Level " + std::to_string(Data::GetLevel(platform::Prefs::Of(world()))));
    } else if (level) {
        level->SetActive(false);
    }
}

void LevelCompletedPanel::AdjustSettingButton() {
    if (settingsButton) settingsButton->sceneObject().SetActive(activateSettingButton);
}

platform::Image* LevelCompletedPanel::progressFill() const {
    platform::Transform* fill = progressSlider ? progressSlider->transform().GetChild(0) : nullptr;
    return fill ? fill->sceneObject().GetComponent<platform::Image>() : nullptr;
}

platform::TextLabel* LevelCompletedPanel::progressText() const {
    platform::Transform* fill = progressSlider ? progressSlider->transform().GetChild(0) : nullptr;
    platform::Transform* text = fill ? fill->GetChild(0) : nullptr;
    return text ? text->sceneObject().GetComponent<platform::TextLabel>() : nullptr;
}

void LevelCompletedPanel::FillProgressSlider(int perLevel) {
    if (!RequiredField::Check(*this, "progressSlider", progressSlider)) return;
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    int L = Data::GetLevel(prefs);
    int c = prefs.GetInt(Data::CurrentCharacter, 0);
    if (c < 0) {
        platform::Log::Error("LevelCompletedPanel: stored \"" + Data::CurrentCharacter + "\" is " + std::to_string(c) +
                             ", not a reward index; the reward bar is hidden");
        progressSlider->SetActive(false);
        return;
    }
    // Past the last sprite there is no reward left to show, so the bar is hidden without an error.
    // This is the normal end state after the final unlock.
    if (static_cast<size_t>(c) >= progressSliderImages.size()) {
        progressSlider->SetActive(false);
        return;
    }
    if (perLevel <= 0) perLevel = 1;
    float step = 1.0f / static_cast<float>(perLevel);
    // With perLevel 3, level 1 gives 1/3, level 2 gives 2/3 and level 3 gives 0, which the next
    // line turns into a full bar. The exact comparison with 0 works because a zero remainder
    // multiplies to exactly 0.
    float target = step * static_cast<float>(L % perLevel);
    if (target == 0) target = 1;
    platform::Image* fill = progressFill();
    platform::TextLabel* text = progressText();
    if (!fill) platform::Log::Error("LevelCompletedPanel: the reward bar's first child has no Image");
    if (!text) platform::Log::Error("LevelCompletedPanel: the reward bar has no text under its fill");
    if (fill) {
        // The bar starts where the previous level left it: at level 2 it runs from 1/3 to 2/3. The
        // sprite uses the index read before the unlock below raises it, so a full bar still shows
        // the reward just earned.
        fill->SetFillAmount(target - step);
        fill->SetSprite(progressSliderImages[static_cast<size_t>(c)]);
    }
    if (target < 1) {
        // The cast truncates, so 2/3 reads "%66".
        if (text) text->SetText("%" + std::to_string(static_cast<int>(target * 100)));
    } else {
        if (text) text->SetText("UNLOCKED");
        // The unlock is stored at once, without waiting for the animation and even if the image or
        // text is missing. Each call at a full bar advances the index, which is why Restore must
        // not call this method.
        prefs.SetInt(Data::CurrentCharacter, c + 1);
    }
    if (fill) {
        fillTarget_ = target;
        StartRoutine(FillRoutine(target));
    }
}

platform::Routine LevelCompletedPanel::FillRoutine(float target) {
    platform::Image* fill = progressFill();
    // Starting from the image's current amount lets the same routine serve both a new fill and one
    // resumed by Restore. Without an image the loop is skipped.
    float amount = fill ? fill->fillAmount() : target;
    while (amount < target) {
        amount += 0.01f;
        // The image is looked up again after each wait, since it may have gone in the meantime. A
        // third of the bar takes about 34 steps of 0.025 seconds, and the last step may pass the
        // target by less than 0.01.
        if ((fill = progressFill())) fill->SetFillAmount(amount);
        co_await platform::WaitForSeconds(0.025f);
    }
}
