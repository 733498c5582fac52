/*
 * Shows and hides the play button on request and announces its press. Requests come from two
 * static events, one of the tutorial and one of the mode, and both end in OnPlayButtonActivated,
 * which checks the tutorial step first. The component listens only between OnEnable and OnDisable,
 * so a request raised while it is disabled is missed.
 */
#include "ui/PlayButtonController.h"

#include "framework/TutorialProgress.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/UiActionRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "ui/ModeSignals.h"
#include "ui/TutorialPanel.h"

PR_REGISTER_COMPONENT(PlayButtonController);
PR_REGISTER_UI_ACTION(PlayButtonController, OnPlayButtonClicked);

// The events are static and outlive this object, so a listener left behind would point at a
// destroyed component.
PlayButtonController::~PlayButtonController() { Unsubscribe(); }

void PlayButtonController::OnEnable() {
    TutorialPanel::OnPlayButtonActivated.Subscribe(this, &PlayButtonController::OnPlayButtonActivated);
    ModeSignals::OnPlayButtonActive.Subscribe(this, &PlayButtonController::OnPlayButtonActivated);
}

void PlayButtonController::OnDisable() { Unsubscribe(); }

void PlayButtonController::Unsubscribe() {
    TutorialPanel::OnPlayButtonActivated.Unsubscribe(this, &PlayButtonController::OnPlayButtonActivated);
    ModeSignals::OnPlayButtonActive.Unsubscribe(this, &PlayButtonController::OnPlayButtonActivated);
}

// Only the two components are switched, not the whole object: deactivating the object would run
// OnDisable, drop the subscriptions and leave nothing to hear the next request.
void PlayButtonController::SetShown(bool shown) {
    auto* image = sceneObject().GetComponent<platform::Image>();
    auto* button = sceneObject().GetComponent<platform::Button>();
    if (!image || !button)
        platform::Log::Error("PlayButtonController on \"" + sceneObject().name() + "\": the object needs an Image and a Button");
    if (image) image->SetEnabled(shown);
    if (button) button->SetEnabled(shown);
}

void PlayButtonController::OnPlayButtonClicked() {
    OnPlayButtonPressed.Raise();
    SetShown(false);
}

void PlayButtonController::OnPlayButtonActivated() {
    // The step is read at the moment of the event, so whoever raises it must have moved past
    // LevelCompleted beforehand for the button to appear.
    if (TutorialProgress::Read(world()) == TutorialStep::LevelCompleted) {
        OnPlayButtonDeactivated();
        return;
    }
    SetShown(true);
}

void PlayButtonController::OnPlayButtonDeactivated() { SetShown(false); }
