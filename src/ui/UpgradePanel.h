#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "ui/Panel.h"

namespace platform {
class SceneObject;
}

// An overlay of upgrade buttons shown and hidden together with chosen main panels; on every show it offers the
// buttons meant for the main panel that is visible. The buttons are the children of its first child.
class UpgradePanel : public Panel {
    PR_COMPONENT(UpgradePanel)

public:
    platform::Color disabledColor{0.6f, 0.6f, 0.6f, 1};
    platform::Color enabledColor = platform::Color::White();
    std::vector<platform::Ref<platform::SceneObject>> upgradeButtons;

    ~UpgradePanel() override;
    void Fields(platform::FieldVisitor& f) override;
    void Initialize() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;

    void GetUpgradeButtons();
    void HideUpgradeButtons();
    void ShowUpgradeButtons();
    void SetButtons();
    bool isSelected(int panelSelection) const { return Panel::isSelected(panelSelection, upgradePanelShownPanels); }

private:
    void Unsubscribe();

    int upgradePanelShownPanels = 0;  // Panel::SidePanels bits
};
