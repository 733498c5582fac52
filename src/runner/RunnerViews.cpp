/*
 * Switches the runner between its merge-area and track views by toggling panels and moving the
 * gameplay camera. Both button handlers hide what belongs to the old view, move the camera for 0.3
 * s and show the new view when the move completes; without a camera the arrival step runs at once,
 * so the panels still change. The camera's follow target is cleared on the way to the merge area
 * and set again on arrival at the track. Tutorial progress decides which view comes first.
 */
#include "runner/RunnerViews.h"

#include "merge/MergeAreaController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/render/VirtualCamera.h"
#include "runner/PlayerController.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"
#include "ui/StartPanel.h"
#include "ui/TutorialPanel.h"
#include "ui/UpgradePanel.h"

using namespace platform;

namespace {
void SetShown(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* s = o.Get()) s->SetActive(shown);
}

// Shows or hides the scene object of the scene's first panel of class T.
template <class T>
void SetPanelShown(bool shown) {
    if (T* panel = PanelManager::GetPanel<T>()) panel->sceneObject().SetActive(shown);
}
}  // namespace

void RunnerViews::EnterFirstView(TutorialStep tutorial) {
    PlayerController& r = runner_;
    // The two tests are independent: a tutorial that has not begun sets up the track view, and a
    // step past FirstStart goes on to the merge area.
    if (!TutorialProgress::HasBegun(tutorial)) {
        if (PanelManager* panels = PanelManager::instance())
            panels->_startingPanel = Ref<Panel>(PanelManager::GetPanel<StartPanel>());
        if (VirtualCamera* cam = r.gamePlayCamera.Get()) cam->follow = Ref<Transform>(&r.transform());
        SetShown(r.upgradeButton, false);
    }
    if (tutorial > TutorialStep::FirstStart) {
        if (tutorial == TutorialStep::LevelCompleted) SetShown(r.tutorialPanel, true);
        MergeAreaEntry();
    }
}

SceneObject* RunnerViews::MergeAreaContent() const {
    // The area object itself is not toggled by the views; its child 0 is. Null means there is no
    // area or no child, and callers then skip the toggle.
    SceneObject* area = runner_.mergeAreaController.Get();
    Transform* content = area ? area->transform().GetChild(0) : nullptr;
    return content ? &content->sceneObject() : nullptr;
}

void RunnerViews::MergeAreaEntry() {
    PlayerController& r = runner_;
    // Progress is read from the world again instead of being passed in, so the stored step has the
    // last word on entering.
    if (TutorialProgress::Read(r.world()) <= TutorialStep::FirstStart) return;
    SetShown(r.upgradeButton, false);
    if (VirtualCamera* cam = r.gamePlayCamera.Get()) {
        // Follow is cleared before the camera is placed, or it would go on tracking the runner.
        // There is no tween here: the camera is put straight into position.
        cam->follow.Reset();
        cam->transform().SetPosition(PlayerController::kMergeAreaCameraPosition);
    }
    Tweens::DelayedCall(r, 0.1f, [this] { MergeAreaArrival(); });
}

void RunnerViews::MergeAreaArrival() {
    // Shared arrival step of the creation path and the upgrade button. The content is switched on
    // before InsantiateHolders is called, so keep that order. A scene without a merge area is
    // passed over quietly, while an area lacking its controller is logged.
    PlayerController::OnPlayButtonActive.Raise();
    SetPanelShown<UpgradePanel>(true);
    PanelManager::ShowPanel<GamePlayPanel>(false, true);
    if (SceneObject* content = MergeAreaContent()) content->SetActive(true);
    SceneObject* area = runner_.mergeAreaController.Get();
    if (auto* merge = area ? area->GetComponent<MergeAreaController>() : nullptr) merge->InsantiateHolders();
    else if (area) Log::Error("Merge area " + area->name() + " has no merge-area controller");
}

void RunnerViews::OnUpgradeButtonPressed() {
    PlayerController& r = runner_;
    SetShown(r.upgradeButton, false);
    SetPanelShown<UpgradePanel>(false);
    VirtualCamera* cam = r.gamePlayCamera.Get();
    if (cam) cam->follow.Reset();
    SetPanelShown<StartPanel>(false);
    if (!cam) {
        MergeAreaArrival();
        return;
    }
    // The callback uses this object, so the tween is linked to the runner it serves.
    Tweens::Move(cam->transform(), PlayerController::kMergeAreaCameraPosition, 0.3f)
        .SetEase(Ease::Linear)
        .SetLink(r)
        .OnComplete([this] { MergeAreaArrival(); });
}

void RunnerViews::OnPlayButtonPressed() {
    PlayerController& r = runner_;
    SceneObject* tutorial = r.tutorialPanel.Get();
    if (tutorial && tutorial->activeSelf())
        if (TutorialPanel* t = TutorialPanel::instance()) t->Deactivate();
    // Pressing play moves the tutorial on from SpeedBought alone; at other steps the stored
    // progress stays as it is.
    if (TutorialProgress::Read(r.world()) == TutorialStep::SpeedBought)
        TutorialProgress::Set(r.world(), TutorialStep::RunStarted);
    SetPanelShown<UpgradePanel>(false);
    SetPanelShown<GamePlayPanel>(false);
    if (SceneObject* content = MergeAreaContent()) content->SetActive(false);
    PlayerController* runner = &r;
    // With a camera this runs after the function has returned, so it captures a copied runner
    // pointer and no reference to a local.
    auto arrive = [runner] {
        SetShown(runner->upgradeButton, true);
        SetPanelShown<UpgradePanel>(true);
        // Following resumes only on arrival, so that it and the tween do not both drive the
        // camera.
        if (VirtualCamera* c = runner->gamePlayCamera.Get()) c->follow = Ref<Transform>(&runner->transform());
        PanelManager::ShowPanel<StartPanel>(false, true);
    };
    VirtualCamera* cam = r.gamePlayCamera.Get();
    if (!cam) {
        arrive();
        return;
    }
    Tweens::Move(cam->transform(), PlayerController::kTrackCameraPosition, 0.3f)
        .SetEase(Ease::Linear)
        .SetLink(r)
        .OnComplete(arrive);
}

// Sets the runner's gameStarted, which is a different flag from the isGameStarted that
// RunnerSteering::Steer sets on its first call.
void RunnerViews::GameStarted() {
    if (PanelManager* panels = PanelManager::instance()) panels->isGameStarted = true;
    if (UpgradePanel* upgrades = PanelManager::GetPanel<UpgradePanel>()) upgrades->upgradeButtons = {};
    SetShown(runner_.upgradeButton, false);
    runner_.gameStarted = true;
}
