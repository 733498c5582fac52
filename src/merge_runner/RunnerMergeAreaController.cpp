/*
 * Collects the active holders at start, creates new objects on free slots and runs one drag at a
 * time. Press casts a ray and keeps the lifted object in selectedObject; Held moves it each frame
 * and keeps the holder it reports in detectedArea; Release passes that holder to the object's
 * GatePlaced, which decides the outcome. The holder list must be filled before CreateNewGate can
 * find a slot.
 */
#include "merge_runner/RunnerMergeAreaController.h"

#include <set>
#include <string>

#include "merge_runner/RunnerHolderController.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"

PR_REGISTER_COMPONENT(RunnerMergeAreaController);

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
using Type = RunnerHolderController::HolderType;

namespace {
const std::string kHolderTag = "Holder";
}

void RunnerMergeAreaController::Start() { InsantiateHolders(); }

void RunnerMergeAreaController::InsantiateHolders() {
    // Emptying the list first lets a repeated call rebuild it without duplicates.
    holders.clear();
    std::set<std::string> names;
    for (SceneObject* o : world().FindObjectsWithTag(kHolderTag)) {
        if (!o->activeInHierarchy()) continue;
        auto* holder = o->GetComponent<RunnerHolderController>();
        if (!holder) {
            platform::Log::Error("RunnerMergeAreaController: \"" + o->name() +
                                 "\" is tagged Holder but has no RunnerHolderController");
            continue;
        }
        holders.emplace_back(holder);
        const std::string& key = holder->StorageKey();  // logs a holder without a name
        // insert reports false in second for a name already seen. The holder stays in the list all
        // the same; the clash is just logged.
        if (!key.empty() && !names.insert(key).second)
            platform::Log::Error("RunnerMergeAreaController: two holders are named \"" + key +
                                 "\"; they share one stored object and one choice for the run");
    }
    // Raised after the loop, so subscribers find the complete list.
    RunnerMergeAreaControllerInstantiated.Raise();
}

// Takes the first match in list order and skips references whose holder is gone. A slot whose
// object is being dragged is passed over, because its tempRemovedGate is still set.
RunnerHolderController* RunnerMergeAreaController::FindEmptyMergeArea() const {
    for (const auto& r : holders)
        if (RunnerHolderController* h = r.Get())
            if (h->GetHolderType() == Type::mergeArea && h->IsHolderAvailable()) return h;
    return nullptr;
}

void RunnerMergeAreaController::CreateNewGate(const platform::Template* prefabObject) {
    RunnerHolderController* slot = FindEmptyMergeArea();
    // With every slot taken nothing is created and nothing is logged. IsMergeAreaEmpty tells
    // beforehand: it is true as soon as one slot is free, not when the whole area is.
    if (!slot) return;
    InstantiateGate(prefabObject, slot->sceneObject(), RunnerMergeGateController::AvailableVersions::one);
}

SceneObject* RunnerMergeAreaController::InstantiateGate(const platform::Template* prefabObject,
                                                        SceneObject& creationTarget,
                                                        RunnerMergeGateController::AvailableVersions gateType) {
    if (!prefabObject) {
        platform::Log::Error("RunnerMergeAreaController: no object template to create on \"" + creationTarget.name() + "\"");
        return nullptr;
    }
    SceneObject* obj = platform::Instantiate(world(), *prefabObject, creationTarget.transform().position(),
                                             platform::Quat(1, 0, 0, 0));
    if (!obj) return nullptr;
    auto* gate = obj->GetComponent<RunnerMergeGateController>();
    if (!gate) {
        platform::Log::Error("RunnerMergeAreaController: the template \"" + prefabObject->name() +
                             "\" has no RunnerMergeGateController; nothing created");
        world().Destroy(*obj);
        return nullptr;
    }
    // A zero scale differs from the slot's object scale, so ChangeScale does not return early and
    // the new object pops in from 0.9 of its size.
    obj->transform().SetLocalScale(Vec3(0));
    // The version has to be set before GatePlaced, which makes the holder store the object's type
    // and version.
    gate->ActivateGate(gateType);
    gate->GatePlaced(&creationTarget);
    return obj;
}

void RunnerMergeAreaController::LateUpdate() {
    const platform::Input& input = world().input();
    // The frame of an accepted press runs Press alone; dragging starts with the next held frame.
    if (input.GetPointerDown() && PanelManager::IsPanelActive<GamePlayPanel>()) Press();
    else if (input.GetPointer()) Held();
    else if (input.GetPointerUp() && selectedObject) Release();
}

void RunnerMergeAreaController::Press() {
    platform::Camera* cam = platform::Camera::main(world());
    if (!cam) return;
    const platform::Ray ray = cam->ScreenPointToRay(world().input().pointerPosition());
    platform::RaycastHit hit;
    if (!platform::PhysicsWorld::Of(world()).Raycast(ray.origin, ray.direction, kPressRayDistance,
                                                     platform::PhysicsWorld::kAllLayers, &hit))
        return;
    platform::Transform* t = hit.transform();
    if (!t || t->sceneObject().tag() != kHolderTag) return;
    auto* holder = t->sceneObject().GetComponent<RunnerHolderController>();
    if (!holder) return;
    // Asked before the choice is cleared below: with the flag already gone, this same press would
    // lift the object as well. A refusal leaves selectedObject empty, so the rest of the gesture
    // moves and drops nothing.
    selectedObject = Ref<SceneObject>(holder->IsHolderSelectable());
    // A press on the chosen object's holder releases the choice; the next press lifts the object.
    if (holder->GetHolderType() == Type::mergeArea && holder->GetBaseHolder()) holder->SetBaseHolder(false);
}

void RunnerMergeAreaController::Held() {
    platform::Camera* cam = platform::Camera::main(world());
    if (!cam) return;
    const platform::Vec2 p = world().input().pointerPosition();
    const platform::Ray ray = cam->ScreenPointToRay(p);
    if (SceneObject* selected = selectedObject.Get())
        if (auto* gate = selected->GetComponent<RunnerMergeGateController>())
            detectedArea = Ref<SceneObject>(gate->MoveGate(p.x, p.y, ray.direction));
    // Compares with the holder of the preceding frame to catch the moment the drag leaves an
    // in-game holder, whose highlight is then reset. The new holder may be remembered only after
    // this comparison.
    SceneObject* previous = previousDetectedArea.Get();
    if (previous && previous != detectedArea.Get() && previous->tag() == kHolderTag)
        if (auto* h = previous->GetComponent<RunnerHolderController>(); h && h->GetHolderType() == Type::inGame)
            h->ResetMaterial();
    previousDetectedArea = detectedArea;
}

void RunnerMergeAreaController::Release() {
    // No ray is cast on release: the drop uses the holder found in the last held frame, or null
    // when there was none. LateUpdate has already checked selectedObject.
    if (auto* gate = selectedObject->GetComponent<RunnerMergeGateController>()) gate->GatePlaced(detectedArea.Get());
    selectedObject = detectedArea = previousDetectedArea = Ref<SceneObject>();
}
