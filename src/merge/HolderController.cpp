/*
 * Tracks the ring on a holder by a live reference and by an int stored under the holder's name. A
 * lift moves the reference to tempRemovedGate, which keeps the holder unavailable to new rings
 * while the lifted one may still return. SetCurrentObject ends that lift, with a ring that was
 * seated or with null when the ring went elsewhere.
 */
#include "merge/HolderController.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MeshRenderer.h"
#include "merge/MergeGateController.h"

PR_REGISTER_COMPONENT(HolderController);

using platform::SceneObject;

void HolderController::Fields(platform::FieldVisitor& f) {
    f("holderType", holderType);
    f("localPosition", localPosition);
    f("localRotation", localRotation);
    f("gateScale", gateScale);
}

const std::string& HolderController::StorageKey() {
    const std::string& key = sceneObject().name();
    if (key.empty() && !warnedNoName_) {
        warnedNoName_ = true;
        platform::Log::Error("HolderController: a holder without a name cannot keep its ring across a restart");
    }
    return key;
}

int HolderController::StoredValue() {
    const std::string& key = StorageKey();
    return key.empty() ? 0 : platform::Prefs::Of(world()).GetInt(key, 0);
}

void HolderController::Store(int value) {
    const std::string& key = StorageKey();
    if (!key.empty()) platform::Prefs::Of(world()).SetInt(key, value);
}

// The reference alone is not enough: the holder must also have exactly one child.
bool HolderController::IsOccupied() const { return currentGate && transform().childCount() == 1; }

SceneObject* HolderController::IsHolderSelectable() {
    if (!currentGate || transform().childCount() != 1) return nullptr;
    auto* gate = currentGate->GetComponent<MergeGateController>();
    if (!gate || !gate->isSelectable) return nullptr;
    // GateSelected unparents the ring, then HolderSelected moves the reference, which is why the
    // result is read from tempRemovedGate.
    gate->GateSelected();
    HolderSelected();
    return tempRemovedGate.Get();
}

void HolderController::HolderSelected() {
    if (currentGate) tempRemovedGate = currentGate;
    currentGate = platform::Ref<SceneObject>();
    platform::Log::Info("holderSelected");
    if (holderType == HolderType::inGame) isDetected = false;
    Store(0);
}

void HolderController::SetCurrentObject(SceneObject* obj) {
    tempRemovedGate = platform::Ref<SceneObject>();
    currentGate = platform::Ref<SceneObject>(obj);
    // Null leaves the stored int alone: after a lift it is already 0, and a merge target keeps its
    // old number until UpgradeGate stores the new one.
    if (!obj) return;
    if (holderType == HolderType::inGame) {
        isDetected = false;
        if (auto* r = sceneObject().GetComponent<platform::MeshRenderer>()) r->SetEnabled(false);
    }
    auto* gate = obj->GetComponent<MergeGateController>();
    // Shifted by one because 0 means no ring: version index 0 is stored as 1, index 2 as 3.
    Store(gate ? gate->version() + 1 : 0);
}
