#pragma once
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/Panel.h"

namespace platform {
class Button;
class Sprite;
}  // namespace platform

// Sound and vibration switches, stored at once as "Enabled" or "Disabled". The game is frozen while it is open.
// The sound and vibration buttons show their state by the sprite of their own image.
class SettingsPanel : public Panel {
    PR_COMPONENT(SettingsPanel)

public:
    static inline platform::Event<> OnSoundButtonPressed;
    static inline platform::Event<> OnVibrationButtonPressed;
    static inline platform::Event<> OnCloseButtonPressed;

    void Fields(platform::FieldVisitor& f) override;
    void Initialize() override;
    void OnEnable() override;
    void OnDisable() override;

    void CloseButtonClicked();
    void SoundButtonClicked();
    void VibrationButtonClicked();
    void SoundToggle();
    void VibrationToggle();
    void SetToggleButtons();

private:
    // Puts the picture on the button's own image.
    void ShowPicture(const platform::Ref<platform::Button>& button, platform::Sprite* sprite);

    platform::Ref<platform::Button> soundButton, vibrationButton, closeButton;
    platform::Sprite* soundOnImage = nullptr;
    platform::Sprite* soundOffImage = nullptr;
    platform::Sprite* vibrationOnImage = nullptr;
    platform::Sprite* vibrationOffImage = nullptr;
};
