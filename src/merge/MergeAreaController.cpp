/*
 * Restores the stored rings once at start, then turns pointer input into a press, drag and release
 * cycle in LateUpdate. A press lifts a ring into selectedObject, each drag frame records the
 * holder behind it in detectedArea, and the release hands that holder to the ring, which itself
 * decides between moving, merging and going back. The references are emptied on release, so one
 * cycle leaves nothing for the next.
 */
#include "merge/MergeAreaController.h"

#include <set>
#include <string>

#include "framework/TutorialProgress.h"
#include "merge/HolderController.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "ui/GamePlayPanel.h"
#include "ui/PanelManager.h"
#include "ui/TutorialPanel.h"

PR_REGISTER_COMPONENT(MergeAreaController);

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

namespace {
const std::string kHolderTag = "Holder";
}

void MergeAreaController::Fields(platform::FieldVisitor& f) { f("objectPrefab", objectPrefab); }

void MergeAreaController::Awake() {
    if (!RegisterSingleton()) return;
}

void MergeAreaController::Start() { InsantiateHolders(); }

void MergeAreaController::InsantiateHolders() {
    // A second run rebuilds the list, and the availability test further down keeps it from putting
    // another ring on a holder that has one.
    holders.clear();
    std::set<std::string> names;
    for (SceneObject* o : world().FindObjectsWithTag(kHolderTag)) {
        HolderController* holder = o->GetComponent<HolderController>();
        if (!holder) {
            platform::Log::Error("MergeAreaController: \"" + o->name() + "\" is tagged Holder but has no HolderController");
            continue;
        }
        // Added before the name checks, so a holder without a name, or with a name already used,
        // still takes part in play; it just gets no stored ring.
        holders.emplace_back(holder);
        const std::string& key = holder->StorageKey();
        if (key.empty()) continue;
        if (!names.insert(key).second) {
            // One stored value cannot stand for two rings: restoring it on both would make a ring out of nothing.
            platform::Log::Error("MergeAreaController: two holders are named \"" + key +
                                 "\"; they share one stored ring, restored on the first only");
            continue;
        }
        const int stored = holder->StoredValue();
        if (stored == 0 || !holder->IsHolderAvailable()) continue;
        if (stored < 1 || stored > MergeGateController::kVersionCount) {
            platform::Log::Error("MergeAreaController: holder \"" + key + "\" stores ring version " +
                                 std::to_string(stored) + ", outside 1.." +
                                 std::to_string(MergeGateController::kVersionCount) +
                                 "; the holder stays empty and the stored value is kept");
            continue;
        }
        // The stored number is the version plus one, so 3 becomes index 2, the ring labelled "+3".
        InstantiateGate(*holder, static_cast<MergeGateController::AvailableVersions>(stored - 1));
    }
}

// Returns the first free slot in list order. Ring containers are passed over, so a bought ring
// starts in the merge area, and references to holders that no longer exist are skipped.
HolderController* MergeAreaController::FindEmptyMergeArea() const {
    for (const auto& r : holders)
        if (HolderController* h = r.Get())
            if (h->GetHolderType() == HolderController::HolderType::mergeArea && h->IsHolderAvailable()) return h;
    return nullptr;
}

void MergeAreaController::CreateNewGate() {
    HolderController* slot = FindEmptyMergeArea();
    if (!slot) return;
    platform::Log::Info("CreateNewGate");
    InstantiateGate(*slot, MergeGateController::AvailableVersions::one);
}

SceneObject* MergeAreaController::InstantiateGate(HolderController& creationTarget,
                                                  MergeGateController::AvailableVersions gateType) {
    if (!objectPrefab) {
        platform::Log::Error("MergeAreaController on \"" + sceneObject().name() + "\": no objectPrefab to make a ring from");
        return nullptr;
    }
    SceneObject* obj = platform::Instantiate(world(), *objectPrefab, creationTarget.transform().position(),
                                             platform::Quat(1, 0, 0, 0));
    if (!obj) return nullptr;
    MergeGateController* gate = obj->GetComponent<MergeGateController>();
    if (!gate) {
        platform::Log::Error("MergeAreaController: the ring template \"" + objectPrefab->name() +
                             "\" has no MergeGateController");
        world().Destroy(*obj);
        return nullptr;
    }
    // A scale of zero differs from the holder's scale, so ChangeScale, called while the ring is
    // being placed, plays its growth instead of returning early.
    obj->transform().SetLocalScale(Vec3(0));
    if (creationTarget.GetHolderType() == HolderController::HolderType::mergeArea)
        if (auto* collider = obj->GetComponent<platform::Collider>()) collider->SetEnabled(false);
    // The version has to be set before the placing, because seating the ring stores its version
    // under the holder's name.
    gate->ActivateGate(gateType);
    // A new ring is still in the notSelected state, the one GatePlaced handles as a first placing
    // without a lift.
    gate->GatePlaced(&creationTarget.sceneObject());
    // Comes last so that the count of held rings includes this one.
    Tutorial();
    return obj;
}

void MergeAreaController::Tutorial() {
    // The hint belongs to the step between buying the first ring and merging, so restoring rings
    // at any other step shows no hand.
    if (TutorialProgress::Read(world()) != TutorialStep::RingBought) return;
    std::vector<HolderController*> holding;
    for (const auto& r : holders)
        if (HolderController* h = r.Get())
            if (h->GetCurrentObject()) holding.push_back(h);
    // The hint needs exactly two rings, one to drag and one to drop onto; with fewer or more it is
    // not started.
    if (holding.size() != 2) return;
    // The hand shows a drag from the first ring onto the second; rings on the spline cannot be lifted.
    if (holding[0]->GetHolderType() == HolderController::HolderType::inGame) std::swap(holding[0], holding[1]);
    if (TutorialPanel* tutorial = TutorialPanel::instance())
        tutorial->HandImageMergeMovement(holding[0]->GetCurrentObject(), holding[1]->GetCurrentObject());
}

bool MergeAreaController::IsInGameHolder(SceneObject* o) {
    // Null gives false and true proves that a HolderController is there, so Drag can pass its
    // results unchecked and then use the component directly.
    if (!o || o->tag() != kHolderTag) return false;
    HolderController* h = o->GetComponent<HolderController>();
    return h && h->GetHolderType() == HolderController::HolderType::inGame;
}

void MergeAreaController::LateUpdate() {
    const platform::Input& input = world().input();
    // Only the press asks for the game play panel. Drag and release do not, so a ring lifted
    // before the panel closes can still be put down.
    if (input.GetPointerDown() && PanelManager::IsPanelActive<GamePlayPanel>()) {
        Press();
        // A press and release within one frame would otherwise leave the ring lifted with no release to come.
        if (input.GetPointerUp() && selectedObject) Release();
    } else if (input.GetPointer()) Drag();
    else if (input.GetPointerUp() && selectedObject) Release();
}

void MergeAreaController::Press() {
    platform::Camera* cam = platform::Camera::main(world());
    if (!cam) return;
    // Where the finger went down: a drag that moves at once has left the ring by the time this frame is handled.
    const platform::Ray ray = cam->ScreenPointToRay(world().input().pointerDownPosition());
    platform::RaycastHit hit;
    if (!platform::PhysicsWorld::Of(world()).Raycast(ray.origin, ray.direction, MergeGateController::kRayDistance,
                                                     platform::PhysicsWorld::kAllLayers, &hit))
        return;
    platform::Transform* t = hit.transform();
    // A ring on a container is hit before its container: the press lifts it from that holder.
    SceneObject* holderObject = t ? MergeGateController::HolderOfHit(t->sceneObject()) : nullptr;
    HolderController* holder = holderObject ? holderObject->GetComponent<HolderController>() : nullptr;
    if (!holder) return;
    SceneObject* lifted = holder->IsHolderSelectable();
    // Null when the holder is empty or its ring is not selectable at the moment; drag and release
    // then have nothing to act on.
    selectedObject = Ref<SceneObject>(lifted);
    if (lifted)
        platform::Tweens::LocalRotate(lifted->transform(), Vec3(-80, 0, 0), 0.2f);
}

void MergeAreaController::Drag() {
    SceneObject* selected = selectedObject.Get();
    if (!selected) return;
    MergeGateController* gate = selected->GetComponent<MergeGateController>();
    platform::Camera* cam = platform::Camera::main(world());
    if (!gate || !cam) return;
    const platform::Vec2 p = world().input().pointerPosition();
    const platform::Ray ray = cam->ScreenPointToRay(p);
    // The ring moves, casts its rays and sets its own state in this call, and the holder it
    // returns is the one that state was worked out from.
    SceneObject* found = gate->MoveGate(p.x, p.y, ray.direction);
    // Written even when nothing was found, so a ring dragged off a holder and let go does not land
    // on the one it passed earlier.
    detectedArea = Ref<SceneObject>(found);
    if (IsInGameHolder(found)) found->GetComponent<HolderController>()->isDetected = true;
    SceneObject* previous = previousDetectedArea.Get();
    // The old container loses its mark only when the ring has moved on to something else; while it
    // hovers over the same one, the mark set above stays.
    if (previous && previous != found && IsInGameHolder(previous))
        previous->GetComponent<HolderController>()->isDetected = false;
    previousDetectedArea = detectedArea;
}

void MergeAreaController::Release() {
    // detectedArea and the ring's state both date from the last drag frame. Without a drag the
    // area is null and the state is still selected, which sends the ring back to where it was
    // lifted.
    if (MergeGateController* gate = selectedObject->GetComponent<MergeGateController>()) gate->GatePlaced(detectedArea.Get());
    // previousDetectedArea goes too, or the next drag would start by unmarking a container left
    // over from this one.
    selectedObject = detectedArea = previousDetectedArea = Ref<SceneObject>();
}
