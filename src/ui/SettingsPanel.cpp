/*
 * Lets the player switch sound and vibration and keeps the game frozen meanwhile. The preference
 * store is the only record of both settings: each toggle reads it, writes the opposite value,
 * changes the button's picture and saves. OnEnable reads it again, so the pictures match the
 * stored values whenever the panel opens. Closing goes back through the PanelManager history.
 */
#include "ui/SettingsPanel.h"

#include "framework/Data.h"
#include "framework/MasterVolume.h"
#include "framework/RequiredField.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/PanelManager.h"

PR_REGISTER_COMPONENT(SettingsPanel);

void SettingsPanel::Fields(platform::FieldVisitor& f) {
    f("soundButton", soundButton);
    f("vibrationButton", vibrationButton);
    f("closeButton", closeButton);
    f("soundOnImage", soundOnImage);
    f("soundOffImage", soundOffImage);
    f("vibrationOnImage", vibrationOnImage);
    f("vibrationOffImage", vibrationOffImage);
}

void SettingsPanel::Initialize() {
    // A button that is not set is skipped, and the others still get their listeners.
    if (RequiredField::Check(*this, "soundButton", soundButton))
        soundButton->onClick.AddListener(this, &SettingsPanel::SoundButtonClicked);
    if (RequiredField::Check(*this, "vibrationButton", vibrationButton))
        vibrationButton->onClick.AddListener(this, &SettingsPanel::VibrationButtonClicked);
    if (RequiredField::Check(*this, "closeButton", closeButton))
        closeButton->onClick.AddListener(this, &SettingsPanel::CloseButtonClicked);
}

void SettingsPanel::OnEnable() {
    world().time().SetTimeScale(0);
    SetToggleButtons();
}

// Closing back to PausePanel does not leave the game running: the manager hides this panel first,
// and PausePanel::OnEnable then sets the scale to 0 again.
void SettingsPanel::OnDisable() { world().time().SetTimeScale(1); }

void SettingsPanel::CloseButtonClicked() {
    // This needs an entry on the history, so callers open the panel with pushToStack true, as
    // PausePanel and StartPanel do.
    PanelManager::ShowLastPanelOnHistory();
    OnCloseButtonPressed.Raise();
}

void SettingsPanel::SoundButtonClicked() {
    SoundToggle();
    OnSoundButtonPressed.Raise();
}

void SettingsPanel::VibrationButtonClicked() {
    VibrationToggle();
    OnVibrationButtonPressed.Raise();
}

// An unset button, or one without an Image on its own object, is passed over silently.
void SettingsPanel::ShowPicture(const platform::Ref<platform::Button>& button, platform::Sprite* sprite) {
    if (!button) return;
    if (auto* image = button->sceneObject().GetComponent<platform::Image>()) image->SetSprite(sprite);
}

void SettingsPanel::SoundToggle() {
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    // Only a stored Disabled counts as off. With nothing stored, the first press writes Disabled
    // and the second writes Enabled.
    if (prefs.GetString(Data::Sound) == Data::Disabled) {
        prefs.SetString(Data::Sound, Data::Enabled);
        ShowPicture(soundButton, soundOnImage);
        // The volume changes at once, even when the panel was opened from the muted pause panel.
        MasterVolume::Set(world(), 1);
    } else {
        prefs.SetString(Data::Sound, Data::Disabled);
        ShowPicture(soundButton, soundOffImage);
        MasterVolume::Set(world(), 0);
    }
    prefs.Save();
}

void SettingsPanel::VibrationToggle() {
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    // Follows the same rule as the sound, but only the stored value changes: nothing is switched
    // on or off here.
    if (prefs.GetString(Data::Vibration) == Data::Disabled) {
        prefs.SetString(Data::Vibration, Data::Enabled);
        ShowPicture(vibrationButton, vibrationOnImage);
    } else {
        prefs.SetString(Data::Vibration, Data::Disabled);
        ShowPicture(vibrationButton, vibrationOffImage);
    }
    prefs.Save();
}

void SettingsPanel::SetToggleButtons() {
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    // An absent setting shows the "on" picture, in line with the toggles, which treat it as on.
    ShowPicture(soundButton, prefs.GetString(Data::Sound) == Data::Disabled ? soundOffImage : soundOnImage);
    ShowPicture(vibrationButton, prefs.GetString(Data::Vibration) == Data::Disabled ? vibrationOffImage : vibrationOnImage);
}
