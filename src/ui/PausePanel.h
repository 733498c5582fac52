#pragma once
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/Panel.h"

namespace platform {
class Button;
}

// Freezes and mutes the game while it is active; continue goes back through the panel history.
class PausePanel : public Panel {
    PR_COMPONENT(PausePanel)

public:
    static inline platform::Event<> OnTapToContinuePressed;
    static inline platform::Event<> OnSettingsButtonPressed;

    void Fields(platform::FieldVisitor& f) override;
    void Initialize() override;
    void OnEnable() override;
    void OnDisable() override;
    // Escape or P continues like the continue button.
    void Update() override;

    void TapToContinueButtonClicked();
    void SettingButtonClicked();

private:
    platform::Ref<platform::Button> tapToContinue, settingsButton;
};
