/*
 * Sells one upgrade: compares the wallet with the price at the stored level and puts the button in
 * its enabled, disabled or maxed state. Wallet, tutorial and asset events lead back to
 * CheckAvailability, which goes through OfferIf to one of the three state methods. OfferIf also
 * leaves the price in currentUpgradePrice, which the labels show and Upgrade charges, so a check
 * has to come before a purchase. Level and amount live in the preferences under keys built from
 * the upgrade's name.
 */
#include "ui/UpgradeButtonController.h"

#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "framework/NumberText.h"
#include "framework/RequiredField.h"
#include "framework/Tovik.h"
#include "framework/TuningSignals.h"
#include "framework/TutorialProgress.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/StartPanel.h"
#include "ui/UpgradePanel.h"

PR_REGISTER_COMPONENT(UpgradeButtonController);

void UpgradeButtonController::Fields(platform::FieldVisitor& f) {
    f("upgradeVar", upgradeVar);
    f("buttonNameLabel", buttonNameLabel);
    f("buttonLevelText", buttonLevelText);
    f("buttonPriceText", buttonPriceText);
    f("buttonIcon", buttonIcon);
    f("upgradeButtonShownPanels", upgradeButtonShownPanels);
}

// Without a Button the error is logged once here and the component lives on, which is why the
// state methods test `button` before using it.
void UpgradeButtonController::Awake() {
    button = platform::Ref<platform::Button>(sceneObject().GetComponent<platform::Button>());
    if (!button) {
        platform::Log::Error(std::string(ClassName()) + " on \"" + sceneObject().name() + "\": the object has no Button");
        return;
    }
    button->onClick.AddListener(this, &UpgradeButtonController::Click);
    RequiredField::Check(*this, "upgradeVar", upgradeVar);
}

void UpgradeButtonController::OnEnable() {
    currentUpgradePrice = 0;
    GameController::OnTotalMoneyChanged.Subscribe(this, &UpgradeButtonController::CheckAvailability);
    StartPanel::OnGameStart.Subscribe(this, &UpgradeButtonController::ClosePanels);
    TutorialProgress::OnTutorialStepChanged.Subscribe(this, &UpgradeButtonController::CheckAvailability);
    TuningSignals::OnAssetsEdited.Subscribe(this, &UpgradeButtonController::Retune);
    // The colours must be taken from the panel before the check below, which paints the labels and
    // icon with them. Without an UpgradePanel above it the button keeps its own defaults.
    if (auto* panel = sceneObject().GetComponentInParent<UpgradePanel>()) {
        enabledColor = panel->enabledColor;
        disabledColor = panel->disabledColor;
    }
    CheckAvailability();
    SetButtonName();
}

void UpgradeButtonController::OnDisable() {
    GameController::OnTotalMoneyChanged.Unsubscribe(this, &UpgradeButtonController::CheckAvailability);
    StartPanel::OnGameStart.Unsubscribe(this, &UpgradeButtonController::ClosePanels);
    TutorialProgress::OnTutorialStepChanged.Unsubscribe(this, &UpgradeButtonController::CheckAvailability);
    TuningSignals::OnAssetsEdited.Unsubscribe(this, &UpgradeButtonController::Retune);
}

void UpgradeButtonController::Retune() {
    // A price charged must be the one shown: both come from the asset as it is now.
    CheckAvailability();
    SetButtonName();
}

// The new mask outlasts the hiding: from the start of the game on, UpgradePanel brings this button
// back with the game over panel and no other.
void UpgradeButtonController::ClosePanels() {
    upgradeButtonShownPanels = Panel::gameOverPanel;
    sceneObject().SetActive(false);
}

void UpgradeButtonController::SetButtonName() {
    if (buttonNameLabel && upgradeVar) buttonNameLabel->SetText(upgradeVar->UpgradeName);
}

// Needs upgradeVar to be set; OfferIf and IsAffordable test it before they call this.
int UpgradeButtonController::StoredLevel() {
    return Data::GetUpgradeLevel(platform::Prefs::Of(world()), upgradeVar->UpgradeName);
}

float UpgradeButtonController::CalculateCurrentPrice(int currentUpgradeLevel) const {
    if (!upgradeVar) return 0;
    return upgradeVar->FormulaPrice(currentUpgradeLevel);
}

void UpgradeButtonController::CheckAvailability() { OfferIf(true); }

void UpgradeButtonController::OfferIf(bool placeForIt) {
    if (!upgradeVar) {  // reported on creation; nothing to sell
        if (button) button->SetInteractable(false);
        return;
    }
    float wallet = Data::GetWallet(platform::Prefs::Of(world()));
    int level = StoredLevel();
    // A maximum of -1 means no limit. The maximum itself can still be bought from: with 5, a
    // stored level of 5 gets a price and level 6 shows "MAX".
    if (upgradeVar->UpgradeMaxLevel != -1 && upgradeVar->UpgradeMaxLevel < level) {
        MaxButton();
        return;
    }
    currentUpgradePrice = upgradeVar->PriceAtLevel(level);
    // An exact match is enough: a wallet of 50 pays a price of 50.
    if (wallet >= currentUpgradePrice && placeForIt) EnableButton();
    else DisableButton();
}

// Works the price out afresh instead of using currentUpgradePrice, which is only as recent as the
// last check and is 0 right after enabling. It looks at level and wallet alone, so a button held
// by the tutorial or lacking room can still be affordable.
bool UpgradeButtonController::IsAffordable() {
    if (!upgradeVar) return false;
    const int level = StoredLevel();
    if (upgradeVar->UpgradeMaxLevel != -1 && upgradeVar->UpgradeMaxLevel < level) return false;
    return platform::Prefs::Of(world()).GetFloat(Data::TotalCurrency, 0) >= upgradeVar->PriceAtLevel(level);
}

// Does not compare the wallet with the price itself; that decision is made in OfferIf, through the
// button's interactable state.
void UpgradeButtonController::Upgrade() {
    if (!upgradeVar) return;
    GameController* controller = GameController::instance();
    if (!controller) {
        platform::Log::Error(std::string(ClassName()) + " on \"" + sceneObject().name() +
                             "\": no GameController to pay with; nothing bought");
        return;
    }
    // The level goes up before the wallet event, so every other button of this upgrade re-checks against the new
    // level and asks its price; the wallet's save stores all three.
    const float price = currentUpgradePrice;
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    // The upgrade's name is part of both keys, so renaming an upgrade in its asset makes it start
    // again from the default level and amount.
    const std::string levelKey = upgradeVar->UpgradeName + Data::Level;
    const std::string amountKey = upgradeVar->UpgradeName + Data::Amount;
    prefs.SetInt(levelKey, std::min(Data::GetUpgradeLevel(prefs, upgradeVar->UpgradeName) + 1, Data::kMaxUpgradeLevel));
    // An unset amount counts as 1: with an increase of 0.5 the first purchase stores 1.5 and the
    // second 2.
    prefs.SetFloat(amountKey, prefs.GetFloat(amountKey, 1) + upgradeVar->valueIncreasePerLevel);
    controller->SetCollectable(-price);
    CheckAvailability();
    TovikSDK::Tovik::VibrateSoft(world());
}

void UpgradeButtonController::SetTextColors(platform::Color c, bool includePrice) {
    if (buttonNameLabel) buttonNameLabel->SetColor(c);
    if (buttonLevelText) buttonLevelText->SetColor(c);
    if (includePrice && buttonPriceText) buttonPriceText->SetColor(c);
}

// A held purchase ends up disabled even when the wallet pays it. The subscription to tutorial
// steps runs the check again, so the button opens once the hold is over. Going through the virtual
// DisableButton lets a subclass's override take part.
void UpgradeButtonController::EnableButton() {
    if (TutorialPanel::Holds(TutorialPurchase())) {
        DisableButton();
        return;
    }
    if (button) button->SetInteractable(true);
    if (buttonLevelText) buttonLevelText->SetText("LEVEL " + std::to_string(StoredLevel()));
    if (buttonPriceText) buttonPriceText->SetText(NumberText::Default(currentUpgradePrice));
    if (buttonIcon) buttonIcon->SetColor(enabledColor);
    SetTextColors(enabledColor, true);
}

// Price and icon are switched off rather than greyed, since there is nothing left to buy; that is
// also why the price label is left out of the recolouring.
void UpgradeButtonController::MaxButton() {
    if (button) button->SetInteractable(false);
    if (buttonLevelText) {
        buttonLevelText->SetText("MAX");
        buttonLevelText->sceneObject().SetActive(true);
    }
    if (buttonPriceText) buttonPriceText->sceneObject().SetActive(false);
    if (buttonIcon) buttonIcon->sceneObject().SetActive(false);
    SetTextColors(disabledColor, false);
}

// Level and price stay readable, so the player sees what to save for; this differs from the
// enabled look in colour and in not taking presses.
void UpgradeButtonController::DisableButton() {
    if (button) button->SetInteractable(false);
    if (buttonLevelText) buttonLevelText->SetText("LEVEL " + std::to_string(StoredLevel()));
    if (buttonPriceText) buttonPriceText->SetText(NumberText::Default(currentUpgradePrice));
    if (buttonIcon) buttonIcon->SetColor(disabledColor);
    SetTextColors(disabledColor, true);
}
