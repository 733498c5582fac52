/*
 * Passes taps on the play field to the game controller. The controller is looked up at each tap
 * and not stored, so the panel can be initialized before it exists.
 */
#include "ball_clicker/ClickerGamePlayPanel.h"

#include "ball_clicker/MergeClickerGameController.h"
#include "framework/RequiredField.h"
#include "platform/canvas/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(ClickerGamePlayPanel);

void ClickerGamePlayPanel::Fields(platform::FieldVisitor& f) {
    GamePlayPanel::Fields(f);
    f("screenPressButton", screenPressButton);
}

void ClickerGamePlayPanel::Initialize() {
    GamePlayPanel::Initialize();
    // Without the button no listener is added, so taps do nothing while the rest of the panel is
    // still set up.
    if (RequiredField::Check(*this, "screenPressButton", screenPressButton))
        screenPressButton->onClick.AddListener(this, &ClickerGamePlayPanel::OnScreenPressed);
}

void ClickerGamePlayPanel::OnScreenPressed() {
    if (MergeClickerGameController* game = MergeClickerGameController::instance())
        game->OnScreenPressed();
    else
        platform::Log::Error("ClickerGamePlayPanel: the scene has no MergeClickerGameController; the tap does nothing");
}
