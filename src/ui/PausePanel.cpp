/*
 * Stops time and sound in OnEnable and brings them back in OnDisable, so the buttons never touch
 * either themselves. Continue and settings only ask PanelManager for another panel. Each raises
 * its event after the switch, when the new panel is already current.
 */
#include "ui/PausePanel.h"

#include "framework/Data.h"
#include "framework/MasterVolume.h"
#include "framework/RequiredField.h"
#include "platform/canvas/Button.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/PanelManager.h"
#include "ui/SettingsPanel.h"

PR_REGISTER_COMPONENT(PausePanel);

void PausePanel::Fields(platform::FieldVisitor& f) {
    f("tapToContinue", tapToContinue);
    f("settingsButton", settingsButton);
}

void PausePanel::Initialize() {
    if (RequiredField::Check(*this, "tapToContinue", tapToContinue))
        tapToContinue->onClick.AddListener(this, &PausePanel::TapToContinueButtonClicked);
    if (RequiredField::Check(*this, "settingsButton", settingsButton))
        settingsButton->onClick.AddListener(this, &PausePanel::SettingButtonClicked);
}

void PausePanel::OnEnable() {
    world().time().SetTimeScale(0);
    MasterVolume::Set(world(), 0);
}

void PausePanel::OnDisable() {
    // The scale goes back to 1, not to the value it had before the pause.
    world().time().SetTimeScale(1);
    // Only an explicit "Enabled" brings the sound back; an absent setting leaves it muted.
    if (platform::Prefs::Of(world()).GetString(Data::Sound) == Data::Enabled) MasterVolume::Set(world(), 1);
}

void PausePanel::Update() {
    const platform::Input& in = world().input();
    // While SettingsPanel is open on top of the pause, it is the manager's current panel and these
    // keys do nothing here.
    if ((in.GetKeyDown("Escape") || in.GetKeyDown("P")) && PanelManager::IsPanelActive<PausePanel>())
        TapToContinueButtonClicked();
}

void PausePanel::TapToContinueButtonClicked() {
    PanelManager::ShowLastPanelOnHistory();
    OnTapToContinuePressed.Raise();
}

void PausePanel::SettingButtonClicked() {
    // Pushing this panel lets the settings' close button come back to it.
    PanelManager::ShowPanel<SettingsPanel>(true, true);
    OnSettingsButtonPressed.Raise();
}
