#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "ui/Panel.h"
#include "ui/PurchaseOffer.h"
#include "ui/TutorialPanel.h"

namespace platform {
class Button;
class Image;
class TextLabel;
}  // namespace platform
class UpgradeVariable;

// A purchase button for one upgrade: shows the upgrade's name, level and price, greys out while the wallet is too
// small, shows "MAX" past the last level, and on a press pays, raises the stored level and amount and lets its
// subclass apply the effect. Subclasses override the steps and call the base ones.
class UpgradeButtonController : public platform::Component, public PurchaseOffer {
    PR_COMPONENT(UpgradeButtonController)

public:
    UpgradeVariable* upgradeVar = nullptr;
    int upgradeButtonShownPanels = 0;  // Panel::SidePanels bits: with which main panels the button is offered

    void Fields(platform::FieldVisitor& f) override;
    bool isSelected(int panelSelection) const { return Panel::isSelected(panelSelection, upgradeButtonShownPanels); }
    // The price found by the last availability check.
    float price() const { return currentUpgradePrice; }
    // Whether the wallet pays the next level now (never past the last level).
    bool IsAffordable() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void CheckAvailability();
    virtual void Upgrade();
    virtual void EnableButton();
    virtual void MaxButton();
    virtual void DisableButton();
    // What the button sells as far as the tutorial is concerned: a purchase the tutorial holds stays disabled.
    virtual TutorialPanel::Purchase TutorialPurchase() const { return TutorialPanel::Purchase::Other; }

    void SetButtonName();
    // The formula price at a level: InitialPrice at level 1, then each level adds increasePerLevel plus a step that
    // grows by increaseOfIncrease.
    float CalculateCurrentPrice(int currentUpgradeLevel) const;
    // The stored level of the upgrade (default 1).
    int StoredLevel();
    // Max at the last level, else enabled when the wallet pays the next one and `placeForIt` (room for what it
    // buys), disabled otherwise.
    void OfferIf(bool placeForIt);

    platform::Ref<platform::TextLabel> buttonNameLabel, buttonLevelText, buttonPriceText;
    platform::Ref<platform::Image> buttonIcon;
    platform::Ref<platform::Button> button;
    platform::Color enabledColor = platform::Color::White();
    platform::Color disabledColor{0.6f, 0.6f, 0.6f, 1};
    float currentUpgradePrice = 0;

private:
    void ClosePanels();
    void SetTextColors(platform::Color c, bool includePrice);
    void Click() { Upgrade(); }
    void Retune();
};
