#pragma once
#include <vector>

#include "framework/LevelFlowPanels.h"
#include "framework/LevelFlowSignals.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "ui/Panel.h"

// The one panel manager of a level scene: initialises every panel, shows the first one, switches panels with an
// optional history, and turns an app pause during play into the pause panel. The static operations act on the
// registered instance.
class PanelManager : public platform::Singleton<PanelManager>, public LevelFlowPanels {
    PR_COMPONENT(PanelManager)

public:
    static inline platform::Event<>& OnPanelsInitialized = LevelFlowSignals::OnPanelsInitialized;

    platform::Ref<Panel> _startingPanel;         // chosen at start
    std::vector<platform::Ref<Panel>> _panels;   // initialised and searched in this order
    platform::Ref<Panel> _currentPanel;          // the panel shown last through the manager
    std::vector<platform::Ref<Panel>> _history;  // a stack: the back is the top
    bool isGameStarted = false;                  // set by the mode once the player is playing

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool pauseStatus) override;

    // What the level flow asks of the panels.
    bool IsGamePlayPanelActive() const override;
    void ShowLevelCompletedPanel() override;
    void ShowGameOverPanel() override;
    void ResetLevelSlider() override;
    bool SlideCollectableImageOnScreen(platform::Transform& collectableTransform,
                                       const platform::Template* collectableImagePrefab, float time) override;
    bool StackCollectableOnUI(const platform::Template* collectableImagePrefab, float amount, float time,
                              bool SaveCollectable) override;

    // The first panel of class T (or derived from it); nullptr when there is none.
    template <class T>
    static T* GetPanel() {
        PanelManager* m = instance();
        return m ? m->Find<T>() : nullptr;
    }
    template <class T>
    static bool IsPanelActive() {
        PanelManager* m = instance();
        return m && dynamic_cast<T*>(m->_currentPanel.Get()) != nullptr;
    }
    // Switches to every panel of class T in turn (normally one). No such panel: nothing happens.
    template <class T>
    static void ShowPanel(bool pushToStack = true, bool closeCurrentPanel = true) {
        PanelManager* m = Manager("ShowPanel");
        if (!m) return;
        for (Panel* p : m->PanelsNow())
            if (dynamic_cast<T*>(p)) m->Switch(*p, pushToStack, closeCurrentPanel);
    }
    // The same switch for one panel; note that by default the current panel stays visible.
    static void ShowPanel(Panel* panel, bool pushToStack = true, bool closeCurrentPanel = false);
    // Goes back to the panel on top of the history, which restores itself (Panel::Restore); an empty history does
    // nothing.
    static void ShowLastPanelOnHistory();

private:
    template <class T>
    T* Find() const {
        for (const auto& r : _panels)
            if (T* t = dynamic_cast<T*>(r.Get())) return t;
        return nullptr;
    }
    // The live panels of _panels, copied so that a switch may not disturb the walk.
    std::vector<Panel*> PanelsNow() const;
    void Switch(Panel& panel, bool pushToStack, bool closeCurrentPanel);
    // The registered manager, or nullptr with a log line naming the operation.
    static PanelManager* Manager(const char* operation);
};
