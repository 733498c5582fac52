/*
 * Shows and hides a set of upgrade buttons along with the main panels chosen in a bit mask.
 * Initialize subscribes to the show and hide events of those panels and collects the buttons; each
 * later show picks the buttons again by comparing their own masks with the main panels active at
 * that moment. The events are static and outlive the panel, so the subscriptions have to be
 * dropped before it goes.
 */
#include "ui/UpgradePanel.h"

#include "framework/TutorialProgress.h"
#include "platform/canvas/Image.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "ui/GameOverPanel.h"
#include "ui/GamePlayPanel.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/PanelManager.h"
#include "ui/StartPanel.h"
#include "ui/UpgradeButtonController.h"

PR_REGISTER_COMPONENT(UpgradePanel);

// Repeats what OnDestroy does, so no event keeps a pointer to a dead panel when the destructor
// runs without OnDestroy before it.
UpgradePanel::~UpgradePanel() { Unsubscribe(); }

void UpgradePanel::Fields(platform::FieldVisitor& f) {
    f("disabledColor", disabledColor);
    f("enabledColor", enabledColor);
    f("upgradePanelShownPanels", upgradePanelShownPanels);
}

void UpgradePanel::Initialize() {
    // The mask is read here once for the subscriptions; changing it later does not alter which
    // main panels drive this one.
    if (isSelected(startPanel)) {
        StartPanel::OnStartPanelShown.Subscribe(this, &UpgradePanel::Show);
        StartPanel::OnStartPanelHide.Subscribe(this, &UpgradePanel::Hide);
    }
    if (isSelected(gamePlayPanel)) {
        GamePlayPanel::OnGamePlayPanelShown.Subscribe(this, &UpgradePanel::Show);
        GamePlayPanel::OnGamePlayPanelHide.Subscribe(this, &UpgradePanel::Hide);
    }
    if (isSelected(gameOverPanel)) {
        GameOverPanel::onGameOverPanelShown.Subscribe(this, &UpgradePanel::Show);
        GameOverPanel::onGameOverPanelHide.Subscribe(this, &UpgradePanel::Hide);
    }
    if (isSelected(levelCompletedPanel)) {
        LevelCompletedPanel::OnLevelCompletedPanelShown.Subscribe(this, &UpgradePanel::Show);
        LevelCompletedPanel::OnLevelCompletedPanelHide.Subscribe(this, &UpgradePanel::Hide);
    }
    if (TutorialProgress::Read(world()) == TutorialStep::LevelCompleted)
        if (auto* backdrop = sceneObject().GetComponent<platform::Image>()) backdrop->SetEnabled(true);
    // Collecting comes first because the other two work on the collected list, and hiding comes
    // before showing because ShowUpgradeButtons activates matches but never switches a button off.
    GetUpgradeButtons();
    HideUpgradeButtons();
    ShowUpgradeButtons();
}

// Ignores the mask and covers all four panels, so a mask changed since Initialize leaves no
// subscription behind.
void UpgradePanel::Unsubscribe() {
    StartPanel::OnStartPanelShown.Unsubscribe(this, &UpgradePanel::Show);
    StartPanel::OnStartPanelHide.Unsubscribe(this, &UpgradePanel::Hide);
    GamePlayPanel::OnGamePlayPanelShown.Unsubscribe(this, &UpgradePanel::Show);
    GamePlayPanel::OnGamePlayPanelHide.Unsubscribe(this, &UpgradePanel::Hide);
    GameOverPanel::onGameOverPanelShown.Unsubscribe(this, &UpgradePanel::Show);
    GameOverPanel::onGameOverPanelHide.Unsubscribe(this, &UpgradePanel::Hide);
    LevelCompletedPanel::OnLevelCompletedPanelShown.Unsubscribe(this, &UpgradePanel::Show);
    LevelCompletedPanel::OnLevelCompletedPanelHide.Unsubscribe(this, &UpgradePanel::Hide);
}

void UpgradePanel::OnDestroy() { Unsubscribe(); }

void UpgradePanel::Show() {
    Panel::Show();
    HideUpgradeButtons();
    ShowUpgradeButtons();
}

void UpgradePanel::Hide() { Panel::Hide(); }

// Looks at direct children of the first child only; a button nested deeper is not found. Clearing
// first lets it be called again without duplicates.
void UpgradePanel::GetUpgradeButtons() {
    upgradeButtons.clear();
    platform::Transform* holder = transform().GetChild(0);
    if (!holder) return;
    for (platform::Transform* child : holder->children())
        if (child->sceneObject().GetComponent<UpgradeButtonController>())
            upgradeButtons.emplace_back(&child->sceneObject());
}

void UpgradePanel::HideUpgradeButtons() {
    for (auto& b : upgradeButtons)
        if (b) b->SetActive(false);
}

void UpgradePanel::SetButtons() {
    HideUpgradeButtons();
    ShowUpgradeButtons();
}

namespace {
// False also when the manager has no panel of this type. It reads the panel's own active flag, not
// that of its parents.
template <class P>
bool PanelActive() {
    P* p = PanelManager::GetPanel<P>();
    return p && p->sceneObject().activeSelf();
}
}  // namespace

void UpgradePanel::ShowUpgradeButtons() {
    bool start = PanelActive<StartPanel>(), play = PanelActive<GamePlayPanel>(), over = PanelActive<GameOverPanel>(),
         done = PanelActive<LevelCompletedPanel>();
    for (auto& b : upgradeButtons) {
        if (!b) continue;
        auto* c = b->GetComponent<UpgradeButtonController>();
        if (!c) continue;
        // One match is enough. With the start and game over panels both active, a button meant for
        // either is shown.
        if ((start && c->isSelected(startPanel)) || (play && c->isSelected(gamePlayPanel)) ||
            (over && c->isSelected(gameOverPanel)) || (done && c->isSelected(levelCompletedPanel)))
            b->SetActive(true);
    }
}
