/*
 * Builds the developer page's list of buttons and handles its start, restart and back actions.
 * Start makes a button from the template for each asset in variablesData and gives its ButtonData
 * the asset and the editor page; from then on a click goes through ButtonData to SetVariables
 * without passing here. The stored preferences are touched only by StartGame, which reads the
 * level, and RestartGame, which erases them.
 */
#include "devtools/VariableManager.h"

#include <typeinfo>

#include "devtools/ButtonData.h"
#include "devtools/SetVariables.h"
#include "devtools/VariablesData.h"
#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/EventController.h"
#include "framework/GameController.h"
#include "framework/RequiredField.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextLabel.h"
#include "platform/canvas/UiActionRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/GamePlayPanel.h"
#include "ui/Panel.h"
#include "ui/PanelManager.h"
#include "ui/StartPanel.h"
#include "ui/UpgradePanel.h"

PR_REGISTER_COMPONENT(VariableManager);
PR_REGISTER_UI_ACTION(VariableManager, StartGame);
PR_REGISTER_UI_ACTION(VariableManager, RestartGame);
PR_REGISTER_UI_ACTION(VariableManager, Back);

void VariableManager::Fields(platform::FieldVisitor& f) {
    f("variablesData", variablesData);
    f("upgradePanel", upgradePanel);
    f("buttonPrefab", buttonPrefab);
    f("content", content);
    f("setVaraible", setVaraible);
    f("intListIcon", intListIcon);
    f("floatListIcon", floatListIcon);
    f("boolIcon", boolIcon);
    f("clampIcon", clampIcon);
    f("floatIcon", floatIcon);
    f("integerIcon", integerIcon);
    f("stringIcon", stringIcon);
    f("upgradeIcon", upgradeIcon);
}

void VariableManager::Awake() {
    if (!upgradePanel || !upgradePanel->isSelected(Panel::startPanel)) return;
    // The upgrade buttons share the screen with the start panel: both pages move up out of their way.
    const platform::Vec3 raised(0, 250, 0);
    // Sets the local position rather than adding to it, so an offset the page had before is
    // replaced.
    sceneObject().transform().SetLocalPosition(raised);
    if (setVaraible) setVaraible->sceneObject().transform().SetLocalPosition(raised);
}

void VariableManager::Start() {
    // The tests stop at the first missing reference, so one run reports one of them. The editor
    // page isn't tested here; ButtonData checks it on a click.
    if (!RequiredField::Check(*this, "variablesData", variablesData) ||
        !RequiredField::Check(*this, "buttonPrefab", buttonPrefab) || !RequiredField::Check(*this, "content", content))
        return;
    for (platform::Asset* asset : variablesData->Variables) {
        if (!asset) continue;  // an entry the content left empty
        platform::SceneObject* b = platform::Instantiate(world(), *buttonPrefab, &content->transform());
        if (!b) continue;
        b->SetName(asset->name());  // scripts and the overlay find the button by its asset
        if (auto* label = b->GetComponentInChildren<platform::TextLabel>(true)) label->SetText(asset->name());
        // The template must keep its icon as child 1; without it the button still works, only with
        // no icon set.
        if (platform::Transform* iconChild = b->transform().GetChild(1))
            if (auto* icon = iconChild->sceneObject().GetComponent<platform::Image>()) icon->SetSprite(Icons(asset));
        if (auto* data = b->GetComponent<ButtonData>()) {
            // ButtonData reads both values when it is clicked, so setting them after the button is
            // created is early enough.
            data->currentObject = asset;
            data->SetVariables = setVaraible;
        }
    }
}

// Compares exact classes, as the editor does, and covers the same kinds as SetVariables::Set. A
// new kind needs a branch in both; until then its button gets no icon and opens a page without
// rows.
platform::Sprite* VariableManager::Icons(const platform::Asset* asset) const {
    if (!asset) return nullptr;
    const std::type_info& kind = typeid(*asset);
    if (kind == typeid(IntListVariable)) return intListIcon;
    if (kind == typeid(FloatListVariable)) return floatListIcon;
    if (kind == typeid(BoolVariable)) return boolIcon;
    if (kind == typeid(ClampVariable)) return clampIcon;
    if (kind == typeid(FloatVariable)) return floatIcon;
    if (kind == typeid(IntVariable)) return integerIcon;
    if (kind == typeid(StringVariable)) return stringIcon;
    if (kind == typeid(UpgradeVariable)) return upgradeIcon;
    return nullptr;
}

void VariableManager::StartGame() {
    // As the start area does: the modes begin their run on OnGameStart, and without it the level would stand still
    // behind the gameplay panel.
    StartPanel::OnGameStart.Raise();
    PanelManager::ShowPanel<GamePlayPanel>(false, true);
    // The level comes from the store, so a missing key is sent as level 1.
    EventController::SendLevelStartedEvent(Data::GetLevel(platform::Prefs::Of(world())));
    sceneObject().SetActive(false);
}

// The keys are erased before the level is loaded, so that the load doesn't start from the old
// progress: with the "Level" key gone, Data::GetLevel falls back to 1. Unlike StartGame, this
// neither raises OnGameStart nor hides the page itself.
void VariableManager::RestartGame() {
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    prefs.DeleteAll();
    platform::Log::Info("Developer page: every stored key erased");
    PanelManager::ShowPanel<GamePlayPanel>(false, true);
    if (GameController* game = GameController::instance()) game->LoadNextLevel();
    else platform::Log::Error("VariableManager: no GameController to load the level with");
}

void VariableManager::Back() { sceneObject().SetActive(false); }
