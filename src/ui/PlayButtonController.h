#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The play button of the fill scene: its press leaves for the track. It hides after a press and shows again when the
// tutorial or the runner asks, except at tutorial step 1.
class PlayButtonController : public platform::Component {
    PR_COMPONENT(PlayButtonController)

public:
    static inline platform::Event<> OnPlayButtonPressed;

    ~PlayButtonController() override;
    void OnEnable() override;
    void OnDisable() override;

    // The button's click action (bound in the scene).
    void OnPlayButtonClicked();
    void OnPlayButtonActivated();
    void OnPlayButtonDeactivated();

private:
    void Unsubscribe();
    // Switches the button's image and button behaviour together.
    void SetShown(bool shown);
};
