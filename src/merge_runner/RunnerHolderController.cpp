/*
 * Ties a holder to the object on it and mirrors each placement into the preferences. Lifting moves
 * the reference from currentGate to tempRemovedGate, so the slot still counts as taken during the
 * drag; SetCurrentObject ends that state, either with an object or with null to free the slot. A
 * holder without a name still takes objects but stores nothing.
 */
#include "merge_runner/RunnerHolderController.h"

#include "merge_runner/RunnerMergeGateController.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

PR_REGISTER_COMPONENT(RunnerHolderController);

using platform::SceneObject;

namespace {
const std::string kNoKey;
}

void RunnerHolderController::Fields(platform::FieldVisitor& f) {
    f("holderType", holderType);
    f("localPosition", localPosition);
    f("gateScale", gateScale);
    f("isDetected", isDetected);
}

const std::string& RunnerHolderController::StorageKey() {
    const std::string& key = sceneObject().name();
    if (key.empty() && !warnedNoName_) {
        warnedNoName_ = true;
        platform::Log::Error("RunnerHolderController: a holder without a name keeps neither its object nor its choice");
    }
    return key.empty() ? kNoKey : key;
}

bool RunnerHolderController::IsOccupied() const { return currentGate && transform().childCount() == 1; }

SceneObject* RunnerHolderController::IsHolderSelectable() {
    if (!currentGate || transform().childCount() != 1 || GetBaseHolder()) return nullptr;
    auto* gate = currentGate->GetComponent<RunnerMergeGateController>();
    if (!gate || !gate->isSelectable) return nullptr;
    // GateSelected unparents the object, then HolderSelected moves the reference out of
    // currentGate, so the result has to be read from tempRemovedGate.
    gate->GateSelected();
    HolderSelected();
    return tempRemovedGate.Get();
}

void RunnerHolderController::HolderSelected() {
    // Without this test, a call on a holder already lifted from would overwrite the remembered
    // object with an empty reference.
    if (currentGate) tempRemovedGate = currentGate;
    currentGate = platform::Ref<SceneObject>();
    if (holderType == HolderType::inGame) {
        ResetMaterial();
        SetRendererShown(true);
    }
}

void RunnerHolderController::SetCurrentObject(SceneObject* obj) {
    // Cleared even when obj is null, because IsHolderAvailable needs both references empty before
    // the slot is free again.
    tempRemovedGate = platform::Ref<SceneObject>();
    currentGate = platform::Ref<SceneObject>(obj);
    if (holderType == HolderType::inGame && obj) {
        ResetMaterial();
        SetRendererShown(false);
    }
    const std::string& key = StorageKey();
    if (key.empty()) return;
    auto* gate = obj ? obj->GetComponent<RunnerMergeGateController>() : nullptr;
    // The shift by one keeps 0 free to mean no object: ObjectType2 (1) in version three (2) is
    // stored as "2,3", an emptied holder as "0,0".
    const int type = gate ? static_cast<int>(gate->objectType) + 1 : 0;
    const int version = gate ? static_cast<int>(gate->availableVersion) + 1 : 0;
    platform::Prefs::Of(world()).SetString(key, std::to_string(type) + "," + std::to_string(version));
}

std::string RunnerHolderController::StoredObject() {
    const std::string& key = StorageKey();
    return key.empty() ? std::string() : platform::Prefs::Of(world()).GetString(key, "");
}

bool RunnerHolderController::GetBaseHolder() {
    const std::string& key = StorageKey();
    // The default of 0 makes a holder whose flag was never written read as not chosen.
    return !key.empty() && platform::Prefs::Of(world()).GetInt(key + "0", 0) == 1;
}

void RunnerHolderController::SetBaseHolder(bool isBase) {
    const std::string& key = StorageKey();
    if (!key.empty()) platform::Prefs::Of(world()).SetInt(key + "0", isBase ? 1 : 0);
}

void RunnerHolderController::ResetMaterial() {
    if (!isDetected) return;
    if (auto* r = sceneObject().GetComponent<platform::MeshRenderer>())
        if (platform::Material* m = r->material(0)) m->SetColor(kResetColor);
    isDetected = false;
}

void RunnerHolderController::SetRendererShown(bool shown) {
    if (auto* r = sceneObject().GetComponent<platform::MeshRenderer>()) r->SetEnabled(shown);
}
