#include "clicker/AddRingUpgradeController.h"

#include "framework/Data.h"
#include "merge/MergeAreaController.h"
#include "platform/canvas/Image.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "ui/PanelManager.h"
#include "ui/UpgradePanel.h"

PR_REGISTER_COMPONENT(AddRingUpgradeController);

void AddRingUpgradeController::Upgrade() {
    UpgradeButtonController::Upgrade();
    if (MergeAreaController* area = MergeAreaController::instance()) area->CreateNewGate();
    platform::PreferenceStore& prefs = platform::Prefs::Of(world());
    int step = prefs.GetInt(Data::Tutorial, 0);
    if (step > 0) prefs.SetInt(Data::Tutorial, ++step);
    if (step == 3)
        if (UpgradePanel* panel = PanelManager::GetPanel<UpgradePanel>())
            if (auto* image = panel->sceneObject().GetComponent<platform::Image>()) image->SetEnabled(false);
}
