#pragma once
// A place a merge object sits on: a slot of the merge area or a ring container riding the clicker spline. It keeps
// the version of its object in the preference store under its own scene-object name, so rings survive a restart.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class HolderController : public platform::Component {
    PR_COMPONENT(HolderController)

public:
    enum class HolderType { mergeArea = 0, inGame = 1 };

    HolderType holderType = HolderType::mergeArea;
    platform::Ref<platform::SceneObject> currentGate;
    platform::Ref<platform::SceneObject> tempRemovedGate;
    platform::Vec3 localPosition{0};
    platform::Vec3 localRotation{0};
    float gateScale = 1;
    bool isDetected = false;

    void Fields(platform::FieldVisitor& f) override;

    // Lifts the object off the holder when it may be lifted; returns it, or nullptr.
    platform::SceneObject* IsHolderSelectable();
    void HolderSelected();
    void SetCurrentObject(platform::SceneObject* obj);
    bool IsHolderAvailable() const { return !currentGate && !tempRemovedGate; }
    // Holds an object parented under it, as the drop test sees it.
    bool IsOccupied() const;
    platform::SceneObject* GetCurrentObject() const { return currentGate.Get(); }
    HolderType GetHolderType() const { return holderType; }
    platform::Vec3 GetLocalPositionForObject() const { return localPosition; }
    platform::Vec3 GetLocalRotationForObject() const { return localRotation; }
    float GetObjectScale() const { return gateScale; }
    void ChangeMaterial() { isDetected = true; }
    void ResetMaterial() { isDetected = false; }

    // The stored version + 1 of this holder's object (0: none). A holder without a name stores nothing.
    int StoredValue();
    void Store(int value);
    // The preference key of this holder, or empty (logged once) when the holder has no name.
    const std::string& StorageKey();

private:
    bool warnedNoName_ = false;
};

PR_ENUM_NAMES(HolderController::HolderType, {"mergeArea", 0}, {"inGame", 1});
