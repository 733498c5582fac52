/*
 * Drives a merge object through lifting, dragging and dropping. GateSelected moves currentHolder
 * to lastHolder; each MoveGate then casts rays, and ChangeMaterial turns the holder found into
 * currentState and an outline colour. GatePlaced acts on that state together with the holder
 * passed in, so the two must come from the same cast. Seating sets currentHolder again and clears
 * lastHolder, while a merge consumes the dragged object and upgrades the one lying on the slot.
 */
#include "merge_runner/RunnerMergeGateController.h"

#include <string>

#include "framework/Tovik.h"
#include "merge/HolderRayGrid.h"
#include "merge_runner/RunnerHolderController.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Outline.h"

PR_REGISTER_COMPONENT(RunnerMergeGateController);

using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
using TovikSDK::Tovik;
namespace Tweens = platform::Tweens;

namespace {
// Accepts null and gives null for an object without the holder tag or the component, so callers
// can pass the content of an empty reference directly.
RunnerHolderController* HolderOf(SceneObject* o) {
    if (!o || o->tag() != HolderRayGrid::kHolderTag) return nullptr;
    return o->GetComponent<RunnerHolderController>();
}

}  // namespace

void RunnerMergeGateController::Fields(platform::FieldVisitor& f) {
    f("availableVersion", availableVersion);
    f("objectType", objectType);
    f("outline", outline);
}

void RunnerMergeGateController::Start() { currentState = CurrentStates::notSelected; }

void RunnerMergeGateController::ActivateGate(AvailableVersions version) {
    const int v = static_cast<int>(version);
    // Also stops an upgrade past version six: index 6 is refused and the object keeps its models
    // and label.
    if (v < 0 || v >= kVersionCount) {
        platform::Log::Error("RunnerMergeGateController on \"" + sceneObject().name() + "\": version " +
                             std::to_string(v + 1) + " is outside 1.." + std::to_string(kVersionCount) +
                             "; the object keeps version " + std::to_string(static_cast<int>(availableVersion) + 1));
        return;
    }
    availableVersion = version;
    auto& children = transform().children();
    // One model per version, then the level-text holder.
    if (children.size() < static_cast<size_t>(kVersionCount) + 1)
        platform::Log::Error("RunnerMergeGateController on \"" + sceneObject().name() + "\": the object has " +
                             std::to_string(children.size()) + " children; it needs " + std::to_string(kVersionCount) +
                             " version models and a level text after them");
    if (children.empty()) return;
    const size_t last = children.size() - 1;
    // With the full seven children, last is 6: version three (index 2) leaves child 2 as the one
    // active model, and the text under child 6 reads "3".
    for (size_t i = 0; i < last; ++i) children[i]->sceneObject().SetActive(static_cast<int>(i) == v);
    // With too few children the index can reach the text holder or beyond. All models are then
    // off, yet the new version is kept and the label is still updated.
    if (static_cast<size_t>(v) >= last)
        platform::Log::Error("RunnerMergeGateController on \"" + sceneObject().name() + "\": no model for version " +
                             std::to_string(v + 1));
    platform::Transform* textHolder = children[last];
    platform::TextLabel* label = nullptr;
    if (textHolder->childCount() > 0) label = textHolder->GetChild(0)->sceneObject().GetComponent<platform::TextLabel>();
    if (label) label->SetText(std::to_string(v + 1));
    else
        platform::Log::Error("RunnerMergeGateController on \"" + sceneObject().name() +
                             "\": its last child has no text label under it to show the level");
}

// More than a query: when the object is selectable, this call also lifts it through GateSelected.
// The holder's own references are not changed here.
bool RunnerMergeGateController::IsSelectable() {
    if (!isSelectable) return false;
    GateSelected();
    return isSelectable;
}

void RunnerMergeGateController::GateSelected() {
    // Leaving the holder drops its child count, so IsOccupied turns false for it and the object's
    // own slot reads as a free spot during the drag.
    transform().SetParent(nullptr, true);
    // Must be copied before currentHolder is cleared, since lastHolder is the one way back for a
    // refused drop.
    lastHolder = currentHolder;
    currentHolder = Ref<SceneObject>();
    ChangeScale(1.2f);
    currentState = CurrentStates::selected;
    Tovik::VibrateSoft(world());
}

SceneObject* RunnerMergeGateController::MoveGate(float xPos, float yPos, const Vec3& rayDirection) {
    // Without a main camera the object stays where it is, but the rays are still cast from there.
    if (platform::Camera* cam = platform::Camera::main(world()))
        transform().SetPosition(cam->ScreenToWorldPoint(Vec3(xPos, yPos, kDragDepth)));
    return ThrowRay(rayDirection);
}

SceneObject* RunnerMergeGateController::ThrowRay(const Vec3& rayDirection) {
    // The nearest hit past the dragged object itself decides the ray.
    SceneObject* result = rayGrid_.Cast(
        platform::PhysicsWorld::Of(world()), transform().position(), rayDirection, kRayColumns, kRayRows, kRayDistance,
        [this](platform::Transform& t) { return t.IsChildOf(transform()); },
        [](platform::Transform& t) {
            SceneObject* o = &t.sceneObject();
            return o->tag() == HolderRayGrid::kHolderTag ? o : nullptr;
        });
    // Run on each cast, so that currentState is brought up to date before GatePlaced can read it.
    ChangeMaterial(result);
    return result;
}

void RunnerMergeGateController::ChangeMaterial(SceneObject* detectedArea) {
    if (!detectedArea) {
        currentState = CurrentStates::selected;
        ResetMaterial();
        return;
    }
    RunnerHolderController* holder = HolderOf(detectedArea);
    // Over the in-game holder, state and outline stay as the previous cast left them, and
    // GatePlaced judges the drop by that carried-over state. The object becomes the choice for the
    // run if it last passed a free slot, its own included; coming from no holder at all, it goes
    // back.
    if (!holder || holder->GetHolderType() != RunnerHolderController::HolderType::mergeArea) return;
    SceneObject* resident = holder->IsOccupied() ? holder->GetCurrentObject() : nullptr;
    if (!resident) {
        currentState = CurrentStates::onAvailableSpot;
        ChangeColor(HolderRayGrid::kGreen);
        return;
    }
    auto* other = resident->GetComponent<RunnerMergeGateController>();
    // Two objects of the same type in version two may merge; a different type or version shows
    // red. Two of version six are refused too, as there is no higher version to become.
    if (other && other->availableVersion == availableVersion && other->objectType == objectType &&
        availableVersion != AvailableVersions::six) {
        currentState = CurrentStates::onMergeSpot;
        ChangeColor(HolderRayGrid::kGreen);
    } else {
        currentState = CurrentStates::onNotAvailableSpot;
        ChangeColor(HolderRayGrid::kRed);
    }
}

void RunnerMergeGateController::ChangeColor(const Color& color) {
    platform::Outline* o = outline.Get();
    // The flags remember the colour shown, so the outline is written on a change and not on each
    // held frame. At most one of them is set, and colours other than red and green are ignored.
    if (HolderRayGrid::SameColor(color, HolderRayGrid::kRed) && !changedRed) {
        if (o) o->outlineWidth = kOutlineWidth, o->outlineColor = HolderRayGrid::kRed;
        changedGreen = false;
        changedRed = true;
    } else if (HolderRayGrid::SameColor(color, HolderRayGrid::kGreen) && !changedGreen) {
        if (o) o->outlineWidth = kOutlineWidth, o->outlineColor = HolderRayGrid::kGreen;
        changedGreen = true;
        changedRed = false;
    }
}

void RunnerMergeGateController::ResetMaterial() {
    if (!changedGreen && !changedRed) return;
    if (platform::Outline* o = outline.Get()) o->outlineWidth = 0;
    changedGreen = changedRed = false;
}

void RunnerMergeGateController::ChangeScale(float target) {
    if (transform().localScale() == Vec3(target)) return;
    // A tween still running would overwrite the scale set next. The pop then starts at 0.9 of the
    // target: for 1.2 it grows from 1.08 to 1.2 in 0.1 seconds.
    scaleUpTween.Kill();
    transform().SetLocalScale(Vec3(0.9f * target));
    scaleUpTween = Tweens::Scale(transform(), Vec3(target), 0.1f).SetEase(platform::Ease::Linear).OnComplete([this] {
        scaleUpTween.Kill();
        scaleUpTween = platform::Tween();
    });
}

void RunnerMergeGateController::SeatOn(RunnerHolderController& holder, float seconds, bool rotate) {
    // Parenting comes first because the scale, rotation and position that follow are local to the
    // holder.
    transform().SetParent(&holder.transform(), true);
    ChangeScale(holder.GetObjectScale());
    // Both the instant and the moving path end here. A newly created object starts with
    // isSelectable false, so this is what first allows it to be lifted.
    auto settled = [this] {
        isSelectable = true;
        OnGateObjectPlaced.Raise();
    };
    if (seconds <= 0) {
        // At once: the choice for the run snaps the object back to its slot.
        if (rotate) transform().SetLocalEulerAngles(Vec3(0, 90, 0));
        transform().SetLocalPosition(holder.GetLocalPositionForObject());
        Tweens::DelayedCall(*this, 0, settled);
        return;
    }
    if (rotate) Tweens::LocalRotate(transform(), Vec3(0, 90, 0), seconds).SetEase(platform::Ease::Linear);
    Tweens::LocalMove(transform(), holder.GetLocalPositionForObject(), seconds)
        .SetEase(platform::Ease::Linear)
        .OnComplete(settled);
}

void RunnerMergeGateController::BackToLastHolder() {
    RunnerHolderController* holder = HolderOf(lastHolder.Get());
    // Without a holder to return to, the object stays where it was dropped.
    if (!holder) return;
    currentHolder = lastHolder;
    lastHolder = Ref<SceneObject>();
    // Puts the object back into the holder's currentGate and clears tempRemovedGate; otherwise the
    // slot would stay taken by an object that cannot be lifted again.
    holder->SetCurrentObject(&sceneObject());
    SeatOn(*holder, 0.1f);
}

void RunnerMergeGateController::GatePlaced(SceneObject* detectedArea) {
    ResetMaterial();
    RunnerHolderController* detected = HolderOf(detectedArea);
    switch (currentState) {
        // Reached on the first placement, before any lift: GateSelected leaves this state, and a
        // drop does not bring it back.
        case CurrentStates::notSelected: {
            // Needs just the component here, not the holder tag that HolderOf also asks for.
            RunnerHolderController* holder = detectedArea ? detectedArea->GetComponent<RunnerHolderController>() : nullptr;
            if (!holder) {
                platform::Log::Error("RunnerMergeGateController on \"" + sceneObject().name() +
                                     "\": a new object needs a holder to be placed on");
                return;
            }
            currentHolder = Ref<SceneObject>(detectedArea);
            lastHolder = Ref<SceneObject>();
            holder->SetCurrentObject(&sceneObject());
            SeatOn(*holder, 0.1f);
            break;
        }
        case CurrentStates::selected:
            BackToLastHolder();
            break;
        case CurrentStates::onAvailableSpot: {
            if (detected && detected->GetHolderType() == RunnerHolderController::HolderType::inGame) {
                // Chosen for the run: back onto its slot at once, which now holds the choice.
                RunnerHolderController* slot = HolderOf(lastHolder.Get());
                if (!slot) break;
                currentHolder = lastHolder;
                lastHolder = Ref<SceneObject>();
                slot->SetCurrentObject(&sceneObject());
                // The choice is stored before ResetSkin is raised, so a subscriber that reads the
                // flag finds it set.
                slot->SetBaseHolder(true);
                SeatOn(*slot, 0);
                ResetSkin.Raise(objectType);
                Tovik::VibrateHard(world());
                break;
            }
            if (!detected) {
                BackToLastHolder();
                break;
            }
            // The old slot is emptied before the new one is filled. When the object is dropped on
            // its own slot both are the same holder, and the reverse order would leave it empty
            // and stored as "0,0".
            if (RunnerHolderController* old = HolderOf(lastHolder.Get())) old->SetCurrentObject(nullptr);
            currentHolder = Ref<SceneObject>(detectedArea);
            lastHolder = Ref<SceneObject>();
            detected->SetCurrentObject(&sceneObject());
            SeatOn(*detected, 0.1f, false);
            break;
        }
        case CurrentStates::onNotAvailableSpot:
            BackToLastHolder();
            Tovik::VibrateThreeTimes(world());
            break;
        case CurrentStates::onMergeSpot:
            // Over the in-game holder after passing an equal object there is nothing to merge with: the object goes
            // back as if refused, so the area stays as it was.
            if (!detected || detected->GetHolderType() != RunnerHolderController::HolderType::mergeArea) {
                BackToLastHolder();
                break;
            }
            Merge(*detected);
            break;
    }
}

void RunnerMergeGateController::Merge(RunnerHolderController& target) {
    SceneObject* residentObject = target.GetCurrentObject();
    auto* resident = residentObject ? residentObject->GetComponent<RunnerMergeGateController>() : nullptr;
    if (!resident) {
        platform::Log::Error("RunnerMergeGateController on \"" + sceneObject().name() + "\": the merge holder \"" +
                             target.sceneObject().name() + "\" lost its object; the object goes back");
        BackToLastHolder();
        return;
    }
    // The object on the slot survives the merge and the dragged one is destroyed. The survivor is
    // locked until UpgradeGate makes it selectable again, so it cannot be lifted while the other
    // moves in.
    resident->isSelectable = false;
    if (RunnerHolderController* old = HolderOf(lastHolder.Get())) old->SetCurrentObject(nullptr);
    // The survivor keeps its currentHolder; its holder reads empty until the upgrade sets it back.
    target.SetCurrentObject(nullptr);
    currentHolder = lastHolder = Ref<SceneObject>();
    // The dragged object has no parent, so it takes the survivor's world scale rather than its
    // local one; x stands for all three axes.
    ChangeScale(residentObject->transform().lossyScale().x);
    Tweens::LocalRotate(transform(), Vec3(0, 90, 0), 0.1f).SetEase(platform::Ease::Linear);
    Tovik::VibrateHard(world());
    // The survivor may be destroyed during the 0.1 seconds of the move; the reference then gives
    // null and the upgrade is skipped.
    Ref<RunnerMergeGateController> residentRef(resident);
    Tweens::Move(transform(), residentObject->transform().position(), 0.1f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this, residentRef] {
            // The upgrade comes before the announcement, so subscribers find the slot filled with
            // the new version.
            if (RunnerMergeGateController* r = residentRef.Get()) r->UpgradeGate();
            DestroyGate();
            OnGateObjectPlaced.Raise();
        });
}

void RunnerMergeGateController::UpgradeGate() {
    RunnerHolderController* holder = HolderOf(currentHolder.Get());
    if (holder) transform().SetParent(&holder->transform(), true);
    // Has to run before SetCurrentObject below, which stores the version: two ObjectType1 objects
    // in version one leave "1,2" on the slot.
    ActivateGate(static_cast<AvailableVersions>(static_cast<int>(availableVersion) + 1));
    if (holder) {
        holder->SetCurrentObject(&sceneObject());
        // An upgrade on the chosen slot changes the object picked for the run, so it is announced
        // like a new choice.
        if (holder->GetBaseHolder()) ResetSkin.Raise(objectType);
    }
    PunchEffect();
    isSelectable = true;
}

void RunnerMergeGateController::PunchEffect() {
    scaleUpTween.Kill();
    RunnerHolderController* holder = HolderOf(currentHolder.Get());
    if (!holder) return;
    // A tween killed midway leaves an in-between size, so the holder's full size is restored
    // before the punch starts from it.
    transform().SetLocalScale(Vec3(holder->GetObjectScale()));
    const float punch = holder->GetHolderType() == RunnerHolderController::HolderType::mergeArea ? 30.0f : 0.2f;
    scaleUpTween = Tweens::PunchScale(transform(), Vec3(punch), 0.5f, 6, 1).OnComplete([this] {
        scaleUpTween.Kill();
        scaleUpTween = platform::Tween();
    });
}

void RunnerMergeGateController::DestroyGate() { world().Destroy(sceneObject()); }
