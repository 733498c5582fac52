#pragma once
// The merge runner's merge area: finds its holders, creates bought objects on the first free slot, and runs the
// press, drag and release loop that lifts objects, moves them over the holders and drops them.
#include <vector>

#include "merge_runner/RunnerMergeGateController.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace platform {
class Template;
}
class RunnerHolderController;

class RunnerMergeAreaController : public platform::Singleton<RunnerMergeAreaController> {
    PR_COMPONENT(RunnerMergeAreaController)

public:
    static constexpr float kPressRayDistance = 300;

    static inline platform::Event<> RunnerMergeAreaControllerInstantiated;

    std::vector<platform::Ref<RunnerHolderController>> holders;
    platform::Ref<platform::SceneObject> selectedObject;
    platform::Ref<platform::SceneObject> detectedArea;
    platform::Ref<platform::SceneObject> previousDetectedArea;

    void Start() override;
    void LateUpdate() override;

    void InsantiateHolders();
    void CreateNewGate(const platform::Template* prefabObject);
    RunnerHolderController* FindEmptyMergeArea() const;
    bool IsMergeAreaEmpty() const { return FindEmptyMergeArea() != nullptr; }
    platform::SceneObject* InstantiateGate(const platform::Template* prefabObject, platform::SceneObject& creationTarget,
                                           RunnerMergeGateController::AvailableVersions gateType);

private:
    void Press();
    void Held();
    void Release();
};
