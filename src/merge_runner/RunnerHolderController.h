#pragma once
// A place of the merge runner's merge area: a slot an object sits on, or the in-game holder that chooses the object
// for the run. Under its scene-object name it stores what was last set on it, and under that name followed by "0"
// whether its object is the one chosen for the run.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class RunnerHolderController : public platform::Component {
    PR_COMPONENT(RunnerHolderController)

public:
    enum class HolderType { mergeArea = 0, inGame = 1 };

    // The colour the highlight reset gives the holder: 65/255 grey at 130/255.
    static constexpr platform::Color kResetColor{65.0f / 255, 65.0f / 255, 65.0f / 255, 130.0f / 255};

    HolderType holderType = HolderType::mergeArea;
    platform::Ref<platform::SceneObject> currentGate;
    platform::Ref<platform::SceneObject> tempRemovedGate;
    platform::Vec3 localPosition{0};
    float gateScale = 1;
    bool isDetected = false;

    void Fields(platform::FieldVisitor& f) override;

    // Lifts the object off the holder when it may be lifted; returns it, or nullptr.
    platform::SceneObject* IsHolderSelectable();
    void HolderSelected();
    void SetCurrentObject(platform::SceneObject* obj);
    platform::SceneObject* GetCurrentObject() const { return currentGate.Get(); }
    HolderType GetHolderType() const { return holderType; }
    platform::Vec3 GetLocalPositionForObject() const { return localPosition; }
    float GetObjectScale() const { return gateScale; }
    bool IsHolderAvailable() const { return !currentGate && !tempRemovedGate; }
    // Holds an object parented under it, as the drop test sees it.
    bool IsOccupied() const;

    bool GetBaseHolder();
    void SetBaseHolder(bool isBase);
    void Back2theArea() { SetBaseHolder(false); }
    void ResetMaterial();
    // Hooks without a visible effect in this mode.
    void ChangeMaterial() {}
    void SetLight(bool) {}
    void BaseReportStart() {}
    void BaseReport() {}

    // The preference key of this holder, or empty (logged once) when the holder has no name.
    const std::string& StorageKey();
    // What SetCurrentObject wrote last ("type+1,version+1"; "0,0" for none), for inspection.
    std::string StoredObject();

private:
    void SetRendererShown(bool shown);
    bool warnedNoName_ = false;
};

PR_ENUM_NAMES(RunnerHolderController::HolderType, {"mergeArea", 0}, {"inGame", 1});
