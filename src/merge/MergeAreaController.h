#pragma once
// The merge area of the fill scene: finds every holder, re-creates the stored rings on them, creates new rings on
// request, and runs the press, drag and release loop that moves rings between holders.
#include <vector>

#include "merge/MergeGateController.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace platform {
class Template;
}
class HolderController;

class MergeAreaController : public platform::Singleton<MergeAreaController> {
    PR_COMPONENT(MergeAreaController)

public:
    std::vector<platform::Ref<HolderController>> holders;
    const platform::Template* objectPrefab = nullptr;
    platform::Ref<platform::SceneObject> selectedObject;
    platform::Ref<platform::SceneObject> detectedArea;
    platform::Ref<platform::SceneObject> previousDetectedArea;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void InsantiateHolders();
    void CreateNewGate();
    HolderController* FindEmptyMergeArea() const;
    bool IsMergeAreaEmpty() const { return FindEmptyMergeArea() != nullptr; }
    platform::SceneObject* InstantiateGate(HolderController& creationTarget, MergeGateController::AvailableVersions gateType);
    void Tutorial();

private:
    void Press();
    void Drag();
    void Release();
    static bool IsInGameHolder(platform::SceneObject* o);
};
