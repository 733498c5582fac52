/*
 * Decides which panel of a level scene is on screen. Start initialises and hides the listed panels
 * and shows the first one; from then on Switch and ShowLastPanelOnHistory move _currentPanel,
 * while _history keeps the panels to come back to. Static calls reach the scene's instance through
 * Manager, and the level flow comes in through the LevelFlowPanels overrides. A panel shown by
 * other means does not change _currentPanel, so the active-panel tests and the way back hold only
 * for switches made here.
 */
#include "ui/PanelManager.h"

#include "framework/Data.h"
#include "framework/TutorialProgress.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/GameOverPanel.h"
#include "ui/GamePlayPanel.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/LevelSliderController.h"
#include "ui/PausePanel.h"
#include "ui/StartPanel.h"

PR_REGISTER_COMPONENT(PanelManager);

void PanelManager::Fields(platform::FieldVisitor& f) { f("_panels", _panels); }

PanelManager* PanelManager::Manager(const char* operation) {
    PanelManager* m = instance();
    if (!m) platform::Log::Error(std::string("PanelManager.") + operation + ": the scene has no panel manager");
    return m;
}

// Entries that are unset or whose panel is gone are left out, so callers need no null check.
std::vector<Panel*> PanelManager::PanelsNow() const {
    std::vector<Panel*> out;
    out.reserve(_panels.size());
    for (const auto& r : _panels)
        if (Panel* p = r.Get()) out.push_back(p);
    return out;
}

void PanelManager::Switch(Panel& panel, bool pushToStack, bool closeCurrentPanel) {
    if (Panel* current = _currentPanel.Get()) {
        // Recorded before _currentPanel is overwritten below, or the way back would be lost.
        if (pushToStack) _history.emplace_back(current);
        // Hide comes before Show because panels set shared state: PausePanel::OnDisable sets the
        // time scale to 1 and SettingsPanel::OnEnable sets it to 0, so the reverse order could
        // leave the game running behind the settings.
        if (closeCurrentPanel) current->Hide();
    }
    panel.Show();
    _currentPanel = platform::Ref<Panel>(&panel);
}

void PanelManager::ShowPanel(Panel* panel, bool pushToStack, bool closeCurrentPanel) {
    PanelManager* m = Manager("ShowPanel");
    if (!m || !panel) return;
    m->Switch(*panel, pushToStack, closeCurrentPanel);
}

void PanelManager::ShowLastPanelOnHistory() {
    PanelManager* m = Manager("ShowLastPanelOnHistory");
    if (!m || m->_history.empty()) return;
    platform::Ref<Panel> top = m->_history.back();
    // The entry is removed even when its panel is gone, so the next call tries the one below it;
    // until then the current panel stays.
    m->_history.pop_back();
    if (!top) {
        platform::Log::Warning("PanelManager.ShowLastPanelOnHistory: the panel on top of the history is gone");
        return;
    }
    // The panel being left is not pushed, so going back cannot be undone through the history.
    if (Panel* current = m->_currentPanel.Get()) current->Hide();
    top->Restore();
    m->_currentPanel = top;
}

void PanelManager::Start() {
    for (size_t i = 0; i < _panels.size(); ++i) {
        Panel* p = _panels[i].Get();
        if (!p) {
            platform::Log::Error("PanelManager on \"" + sceneObject().name() + "\": _panels[" + std::to_string(i) +
                                 "] is not set");
            continue;
        }
        p->Initialize();
        // No panel is shown inside this loop: RecordingPanel subscribes to other panels' events in
        // Initialize and would miss the first Show if it stood later in the list.
        p->Hide();
    }
    bool tutorialStarted = TutorialProgress::HasBegun(TutorialProgress::Read(world()));
    Panel* first = tutorialStarted ? static_cast<Panel*>(Find<GamePlayPanel>()) : static_cast<Panel*>(Find<StartPanel>());
    // A mode scene without a start panel (the ball clicker) opens on its gameplay panel even before the first level
    // is won.
    if (!first && !tutorialStarted) first = Find<GamePlayPanel>();
    _startingPanel = platform::Ref<Panel>(first);
    if (first) {
        Switch(*first, false, false);
    } else {
        platform::Log::Warning(std::string("PanelManager: the scene has no ") +
                               (tutorialStarted ? "GamePlayPanel" : "StartPanel") + " to show first");
    }
    OnPanelsInitialized.Raise();
}

void PanelManager::OnApplicationPause(bool pauseStatus) {
    if (!pauseStatus || !dynamic_cast<GamePlayPanel*>(_currentPanel.Get()) || !isGameStarted) return;
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    // While this stored flag is unset, a pause in a level that opened on its gameplay panel only
    // sets it and shows no pause panel; later pauses go on to the check below.
    if (!Data::GetBool(prefs, Data::AppTrackingTransparencyShown, false) && _startingPanel.Get() &&
        _startingPanel.Get() == Find<GamePlayPanel>()) {
        Data::SetBool(prefs, Data::AppTrackingTransparencyShown, true);
        return;
    }
    // At time scale 0 the game is already frozen and needs no pause panel. Otherwise the gameplay
    // panel is pushed, so that PausePanel's continue button can return to it.
    if (world().time().timeScale() != 0) {
        for (Panel* p : PanelsNow())
            if (dynamic_cast<PausePanel*>(p)) Switch(*p, true, true);
    }
}

void PanelManager::Awake() {
    if (RegisterSingleton()) LevelFlowPanels::Register(platform::Ref<LevelFlowPanels>(this, lifeToken()));
}

void PanelManager::ResetLevelSlider() { LevelSliderController::value.Set(world(), 0); }

bool PanelManager::IsGamePlayPanelActive() const { return dynamic_cast<GamePlayPanel*>(_currentPanel.Get()) != nullptr; }

// Nothing is pushed, so the history gives no way back to the panel that was showing when the level
// ended.
void PanelManager::ShowLevelCompletedPanel() {
    for (Panel* p : PanelsNow())
        if (dynamic_cast<LevelCompletedPanel*>(p)) Switch(*p, false, true);
}

void PanelManager::ShowGameOverPanel() {
    for (Panel* p : PanelsNow())
        if (dynamic_cast<GameOverPanel*>(p)) Switch(*p, false, true);
}

bool PanelManager::SlideCollectableImageOnScreen(platform::Transform& collectableTransform,
                                                 const platform::Template* collectableImagePrefab, float time) {
    GamePlayPanel* panel = Find<GamePlayPanel>();
    // False tells the caller that no gameplay panel took the request.
    if (!panel) return false;
    panel->SlideCollectableImageOnScreen(collectableTransform, collectableImagePrefab, time);
    return true;
}

bool PanelManager::StackCollectableOnUI(const platform::Template* collectableImagePrefab, float amount, float time,
                                        bool SaveCollectable) {
    GamePlayPanel* panel = Find<GamePlayPanel>();
    if (!panel) return false;
    panel->StackCollectableOnUI(collectableImagePrefab, amount, time, SaveCollectable);
    return true;
}
