/*
 * Takes one ring from lift to landing as a state machine. During a drag the holder found by the
 * rays sets currentState and the outline colour, and GatePlaced acts on the last state: seat the
 * ring, send it back or merge it. Seating updates the holder at once, while the ring becomes
 * selectable and the placed event is raised when the short move ends. A merge upgrades the
 * resident ring and destroys the dragged one. currentHolder is the seat now and lastHolder the
 * seat just left.
 */
#include "merge/MergeGateController.h"

#include <string>

#include "framework/Tovik.h"
#include "framework/TutorialProgress.h"
#include "merge/HolderController.h"
#include "merge/HolderRayGrid.h"
#include "merge/MergeObjectTrail.h"
#include "merge/MergeSound.h"
#include "platform/canvas/TextLabel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Outline.h"
#include "ui/TutorialPanel.h"

PR_REGISTER_COMPONENT(MergeGateController);

using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
namespace Tweens = platform::Tweens;

namespace {
// Null, an object without the holder tag and one without the component all give nullptr, so
// callers need one check.
HolderController* HolderOf(SceneObject* o) {
    if (!o || o->tag() != HolderRayGrid::kHolderTag) return nullptr;
    return o->GetComponent<HolderController>();
}

}  // namespace

void MergeGateController::Fields(platform::FieldVisitor& f) {
    f("availableVersion", availableVersion);
    f("levelTextObject", levelTextObject);
    f("gateModel", gateModel);
}

void MergeGateController::Start() {
    currentState = CurrentStates::notSelected;
    FindOutline();
}

void MergeGateController::FindOutline() {
    // Emptied first, so a ring whose shown model has no outline keeps no reference to the outline
    // of an earlier version.
    outline = Ref<platform::Outline>();
    SceneObject* model = gateModel.Get();
    if (!model) return;
    for (platform::Transform* child : model->transform().children()) {
        // The first active child is the version on show, and the search ends there whether or not
        // it has an outline. A change of version therefore needs a new search.
        if (!child->sceneObject().activeSelf()) continue;
        if (auto* o = child->sceneObject().GetComponentInChildren<platform::Outline>(true))
            outline = Ref<platform::Outline>(o);
        return;
    }
}

void MergeGateController::ActivateGate(AvailableVersions version) {
    int v = static_cast<int>(version);
    // Tested before anything is changed, so a bad number leaves the version, the model and the
    // label as they were.
    if (v < 0 || v >= kVersionCount) {
        platform::Log::Error("MergeGateController on \"" + sceneObject().name() + "\": version " + std::to_string(v + 1) +
                             " is outside 1.." + std::to_string(kVersionCount) + "; the ring keeps version " +
                             std::to_string(this->version() + 1));
        return;
    }
    availableVersion = version;
    if (SceneObject* model = gateModel.Get()) {
        auto& children = model->transform().children();
        // Switching all models off first leaves at most one showing: index 2 shows the third child
        // and the label "+3".
        for (platform::Transform* child : children) child->sceneObject().SetActive(false);
        if (static_cast<size_t>(v) < children.size()) children[v]->sceneObject().SetActive(true);
        else
            platform::Log::Error("MergeGateController on \"" + sceneObject().name() + "\": its model has " +
                                 std::to_string(children.size()) + " version models, none for version " +
                                 std::to_string(v + 1));
    }
    if (SceneObject* text = levelTextObject.Get())
        if (auto* label = text->GetComponentInChildren<platform::TextLabel>(true))
            label->SetText("+" + std::to_string(v + 1));
}

SceneObject* MergeGateController::HolderOfHit(SceneObject& hit) {
    if (hit.tag() == HolderRayGrid::kHolderTag) return &hit;
    // A hit on a ring counts for the holder it sits on. A ring in the air or on its way into a
    // merge has no currentHolder and gives nullptr.
    auto* ring = hit.GetComponent<MergeGateController>();
    SceneObject* holder = ring ? ring->currentHolder.Get() : nullptr;
    return holder && holder->tag() == HolderRayGrid::kHolderTag ? holder : nullptr;
}

bool MergeGateController::IsSelectable() {
    if (!isSelectable) return false;
    // Asking also lifts: once this returns true, the ring has left its holder.
    GateSelected();
    return isSelectable;
}

void MergeGateController::GateSelected() {
    // Left running, the timer would clear the outline in the middle of the new drag.
    if (refusedFlash_.IsActive()) {  // lifted again while it still shows the last refusal
        refusedFlash_.Kill();
        ResetMaterial();
    }
    draggedSinceLift_ = false;
    // Losing its parent also removes the child that IsOccupied counts on the old holder.
    transform().SetParent(nullptr, true);
    // lastHolder is the way back for a tap or a refused drop, so it must be saved before
    // currentHolder is emptied.
    lastHolder = currentHolder;
    currentHolder = Ref<SceneObject>();
    for (auto* c : sceneObject().GetComponents<platform::Component>())
        if (auto* trail = dynamic_cast<MergeObjectTrail*>(c)) trail->CurrentTrailActiveDeactivate(false);
    ChangeScale(1.2f);
    currentState = CurrentStates::selected;
    MergeSoundPlayer::Play(*this, MergeSound::gateSelectSound);
    FindOutline();
}

SceneObject* MergeGateController::MoveGate(float xPos, float yPos, const Vec3& rayDirection) {
    // Tells a real drag from a tap when the ring is let go, since both can end in the selected
    // state.
    draggedSinceLift_ = true;
    // The move comes before the rays because the grid is laid out from the ring's new position.
    if (platform::Camera* cam = platform::Camera::main(world()))
        transform().SetPosition(cam->ScreenToWorldPoint(Vec3(xPos, yPos, kDragDepth)));
    return ThrowRay(rayDirection);
}

SceneObject* MergeGateController::ThrowRay(const Vec3& rayDirection) {
    // The nearest hit decides, past the dragged ring itself; a seated ring counts for its holder.
    SceneObject* result = rayGrid_.Cast(
        platform::PhysicsWorld::Of(world()), transform().position(), rayDirection, kRayColumns, kRayRows, kRayDistance,
        [this](platform::Transform& t) { return &t.sceneObject() == &sceneObject(); },
        [](platform::Transform& t) { return HolderOfHit(t.sceneObject()); });
    // State and return value come from the same cast, so a later GatePlaced gets a holder that
    // fits the state.
    ChangeMaterial(result);
    return result;
}

void MergeGateController::ChangeMaterial(SceneObject* detectedArea) {
    // Off every holder the ring falls back to selected, which makes a release there a return to
    // lastHolder.
    if (!detectedArea) {
        currentState = CurrentStates::selected;
        ResetMaterial();
        return;
    }
    if (detectedArea->tag() != HolderRayGrid::kHolderTag) return;
    HolderController* holder = detectedArea->GetComponent<HolderController>();
    Color color = HolderRayGrid::kGreen;
    // The holder the ring was lifted from has no current ring now, so hovering over it counts as a
    // free spot.
    SceneObject* resident = holder && holder->IsOccupied() ? holder->GetCurrentObject() : nullptr;
    MergeGateController* other = resident ? resident->GetComponent<MergeGateController>() : nullptr;
    if (other) {
        // Equal versions merge unless they are the top one: two rings of index 1 may become index
        // 2, while a pair of top rings shows red.
        if (other->availableVersion == availableVersion && !IsTopVersion()) {
            currentState = CurrentStates::onMergeSpot;
        } else {
            currentState = CurrentStates::onNotAvailableSpot;
            color = HolderRayGrid::kRed;
        }
    } else {
        currentState = CurrentStates::onAvailableSpot;
    }
    ChangeColor(color);
}

void MergeGateController::SetOutlineShown(bool shown, const Color& color, float width) {
    platform::Outline* o = outline.Get();
    if (!o) return;
    o->SetEnabled(shown);
    // The width is written even when hiding, so a caller that wants to keep it must pass the
    // present one.
    o->outlineWidth = width;
    if (shown) o->outlineColor = color;
}

void MergeGateController::ChangeColor(const Color& color) {
    // The flags let a colour through once, not on each drag frame. Colours other than red and
    // green change nothing.
    if (HolderRayGrid::SameColor(color, HolderRayGrid::kRed) && !changedRed) {
        SetOutlineShown(true, HolderRayGrid::kRed, kOutlineWidth);
        changedGreen = false;
        changedRed = true;
    } else if (HolderRayGrid::SameColor(color, HolderRayGrid::kGreen) && !changedGreen) {
        SetOutlineShown(true, HolderRayGrid::kGreen, kOutlineWidth);
        changedGreen = true;
        changedRed = false;
    }
}

void MergeGateController::ResetMaterial() {
    // Looks the outline up again so that the one switched off belongs to the model now showing.
    FindOutline();
    if (changedGreen || changedRed) {
        SetOutlineShown(false, Color(), 0);
        changedGreen = changedRed = false;
    }
}

void MergeGateController::ChangeScale(float target) {
    // A ring already at the target keeps still, without the small growth.
    if (transform().localScale() == Vec3(target)) return;
    // Two scale tweens at once would both write the same scale.
    scaleUpTween.Kill();
    // Starts at nine tenths of the target: a lift to 1.2 begins at 1.08 and grows from there.
    transform().SetLocalScale(Vec3(0.9f * target));
    scaleUpTween = Tweens::Scale(transform(), Vec3(target), 0.1f).SetEase(platform::Ease::Linear).OnComplete([this] {
        scaleUpTween.Kill();
        scaleUpTween = platform::Tween();
    });
}

template <class F>
void MergeGateController::SeatOn(HolderController& holder, F&& then) {
    // The holder is told before the ring arrives, so it counts as taken and the version is stored
    // even while the tween is running.
    holder.SetCurrentObject(&sceneObject());
    // Must come before the scale, rotation and position steps, since they all work in the holder's
    // local space.
    transform().SetParent(&holder.transform(), true);
    ChangeScale(holder.GetObjectScale());
    Tweens::LocalRotate(transform(), holder.GetLocalRotationForObject(), 0.1f).SetEase(platform::Ease::Linear);
    // The follow-up hangs on this tween alone; the rotation takes the same 0.1 seconds.
    Tweens::LocalMove(transform(), holder.GetLocalPositionForObject(), 0.1f)
        .SetEase(platform::Ease::Linear)
        .OnComplete(std::forward<F>(then));
}

void MergeGateController::FinishSeat(bool disableOutline, bool tutorialMove) {
    // Passes the present width back, so only the visibility changes.
    if (disableOutline) SetOutlineShown(false, Color(), outline ? outline->outlineWidth : 0);
    // Set before the event, so listeners find a ring that can be lifted again.
    isSelectable = true;
    OnGateObjectPlaced.Raise();
    if (!tutorialMove) return;
    HolderController* holder = HolderOf(currentHolder.Get());
    // Only a ring dropped on a container moves the tutorial on, and only from RingsMerged: step 3
    // becomes 4.
    if (!holder || holder->GetHolderType() != HolderController::HolderType::inGame) return;
    if (TutorialProgress::Read(world()) != TutorialStep::RingsMerged) return;
    TutorialPanel* tutorial = TutorialPanel::instance();
    if (tutorial) tutorial->isMovement = false;
    // The step is stored even when there is no tutorial panel to show it.
    TutorialProgress::Set(world(), TutorialStep::RingPlaced);
    if (tutorial) tutorial->UpgradeSpeed();
}

void MergeGateController::GatePlaced(SceneObject* detectedArea) {
    // A tap (lift and put back without a drag) is no refusal; a drag let go off every holder is.
    const bool refused = currentState == CurrentStates::onNotAvailableSpot ||
                         (currentState == CurrentStates::selected && draggedSinceLift_ && lastHolder);
    draggedSinceLift_ = false;
    // Only the feedback differs here. A tap and a drag let go off every holder both go through the
    // selected case below and back to lastHolder.
    if (refused) {
        ShowRefused();
    } else {
        ResetMaterial();
        MergeSoundPlayer::Play(*this, MergeSound::gateDropSound);
    }
    switch (currentState) {
        // First placing of a ring that was bought or restored. It is no move by the player, so the
        // tutorial flag is false and a ring restored on a container does not advance the step.
        case CurrentStates::notSelected: {
            HolderController* holder = detectedArea ? detectedArea->GetComponent<HolderController>() : nullptr;
            if (!holder) {
                platform::Log::Error("MergeGateController on \"" + sceneObject().name() +
                                     "\": a new ring needs a holder to be placed on");
                return;
            }
            currentHolder = Ref<SceneObject>(detectedArea);
            lastHolder = Ref<SceneObject>();
            SeatOn(*holder, [this] { FinishSeat(true, false); });
            break;
        }
        case CurrentStates::selected: {
            HolderController* holder = HolderOf(lastHolder.Get());
            if (!holder) break;
            currentHolder = lastHolder;
            lastHolder = Ref<SceneObject>();
            SeatOn(*holder, [this] { FinishSeat(false, false); });
            break;
        }
        case CurrentStates::onAvailableSpot: {
            HolderController* target = detectedArea ? detectedArea->GetComponent<HolderController>() : nullptr;
            if (!target) break;
            // Must come before SeatOn: when the ring is dropped back on its own holder, old and
            // target are the same, and clearing it afterwards would erase the ring just seated. It
            // also ends the lift, which makes the old holder available again.
            if (HolderController* old = lastHolder ? lastHolder->GetComponent<HolderController>() : nullptr)
                old->SetCurrentObject(nullptr);
            currentHolder = Ref<SceneObject>(detectedArea);
            lastHolder = Ref<SceneObject>();
            SeatOn(*target, [this] { FinishSeat(true, true); });
            break;
        }
        case CurrentStates::onNotAvailableSpot: {
            HolderController* holder = lastHolder ? lastHolder->GetComponent<HolderController>() : nullptr;
            if (!holder) break;
            currentHolder = lastHolder;
            lastHolder = Ref<SceneObject>();
            SeatOn(*holder, [this] { FinishSeat(false, false); });  // the refusal's red goes after its moment
            break;
        }
        case CurrentStates::onMergeSpot:
            if (detectedArea) Merge(*detectedArea);
            break;
    }
    // Runs after the switch because it reads the new currentHolder; a merge that goes ahead leaves
    // that empty, and the collider stays as it was.
    UpdateColliderForHolder();
}

void MergeGateController::ShowRefused() {
    FindOutline();
    // Does nothing when the drag already turned the outline red; after a drop off every holder it
    // is what shows the red.
    ChangeColor(HolderRayGrid::kRed);
    MergeSoundPlayer::Play(*this, MergeSound::gateRefusedSound);
    TovikSDK::Tovik::VibrateAType(world(), 3);
    // One timer at a time, so an earlier refusal cannot cut this one's outline short.
    refusedFlash_.Kill();
    refusedFlash_ = Tweens::DelayedCall(*this, kRefusedOutlineSeconds, [this] { ResetMaterial(); });
}

void MergeGateController::UpdateColliderForHolder() {
    HolderController* holder = currentHolder ? currentHolder->GetComponent<HolderController>() : nullptr;
    if (!holder) return;
    // On a container the ring itself can be hit, and HolderOfHit leads from it to the holder. In
    // the merge area its collider is off, so rays reach the slot.
    if (auto* collider = sceneObject().GetComponent<platform::Collider>())
        collider->SetEnabled(holder->GetHolderType() == HolderController::HolderType::inGame);
}

void MergeGateController::Merge(SceneObject& detectedArea) {
    HolderController* target = detectedArea.GetComponent<HolderController>();
    SceneObject* residentObject = target ? target->GetCurrentObject() : nullptr;
    MergeGateController* resident = residentObject ? residentObject->GetComponent<MergeGateController>() : nullptr;
    if (!resident) {
        // The ring under the drop went away since the last drag frame: treat the drop as refused.
        platform::Log::Error("MergeGateController on \"" + sceneObject().name() + "\": the merge holder \"" +
                             detectedArea.name() + "\" lost its ring; the ring goes back");
        // The same return as for a refused drop, with the collider set here as well since
        // currentHolder is filled again.
        if (HolderController* holder = HolderOf(lastHolder.Get())) {
            currentHolder = lastHolder;
            lastHolder = Ref<SceneObject>();
            SeatOn(*holder, [this] { FinishSeat(true, false); });
            UpdateColliderForHolder();
        }
        return;
    }
    // Keeps the resident from being lifted while the other ring flies in; UpgradeGate makes it
    // selectable again.
    resident->isSelectable = false;
    if (HolderController* old = lastHolder ? lastHolder->GetComponent<HolderController>() : nullptr)
        old->SetCurrentObject(nullptr);
    target->SetCurrentObject(nullptr);
    // With no holder of its own, the flying ring is not counted by rays and leaves no seat behind
    // when it is destroyed.
    currentHolder = lastHolder = Ref<SceneObject>();
    // The dragged ring has no parent, so its local scale is its world scale; taking the resident's
    // world scale makes both look the same size.
    ChangeScale(residentObject->transform().lossyScale().x);
    Tweens::LocalRotate(transform(), Vec3(-70, 0, 0), 0.1f).SetEase(platform::Ease::Linear);
    // Held as a reference because the resident may be gone when the tween ends; the upgrade is
    // then skipped.
    Ref<MergeGateController> residentRef(resident);
    Tweens::Move(transform(), residentObject->transform().position(), 0.1f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this, residentRef] {
            // Must precede UpgradeGate, which tests for RingsMerged. A first merge onto a
            // container ring thus goes from 2 to 3 here and on to 4 there.
            if (TutorialProgress::Read(world()) <= TutorialStep::RingBought) {
                TutorialProgress::Set(world(), TutorialStep::RingsMerged);
                if (TutorialPanel* tutorial = TutorialPanel::instance()) tutorial->isMovement = false;
            }
            if (MergeGateController* r = residentRef.Get()) r->UpgradeGate();
            DestroyGate();
            // Raised after the upgraded ring is back on its holder, so listeners such as the buy
            // button count the slots as they now stand.
            OnGateObjectPlaced.Raise();
        });
}

void MergeGateController::UpgradeGate() {
    // The resident's own currentHolder was left in place by Merge, which emptied only the holder's
    // side of the link.
    HolderController* holder = currentHolder ? currentHolder->GetComponent<HolderController>() : nullptr;
    if (holder) transform().SetParent(&holder->transform(), true);
    // Comes before SetCurrentObject, which stores the version: a pair of index 0 becomes index 1
    // and is stored as 2.
    ActivateGate(version() + 1);
    PunchEffect();
    if (holder) holder->SetCurrentObject(&sceneObject());
    if (TutorialProgress::Read(world()) == TutorialStep::RingsMerged) {
        TutorialPanel* tutorial = TutorialPanel::instance();
        if (holder && holder->GetHolderType() == HolderController::HolderType::inGame) {
            // Merged onto a ring on the spline: the ring is placed as well, so the tutorial moves on.
            if (tutorial) tutorial->isMovement = false;
            TutorialProgress::Set(world(), TutorialStep::RingPlaced);
            if (tutorial) tutorial->UpgradeSpeed();
        } else if (tutorial) {
            // Merged in the merge area: the step stays at RingsMerged and the hand is pointed at
            // the new ring, which still has to be dragged to a container.
            tutorial->HandImageSetPosMovement(&sceneObject());
            tutorial->isMovement = true;
        }
    }
    isSelectable = true;
}

void MergeGateController::PunchEffect() {
    // Stopping the old tween and setting the holder's full scale gives the punch a fixed base;
    // begun halfway through a growth, it would settle at the wrong size.
    scaleUpTween.Kill();
    HolderController* holder = currentHolder ? currentHolder->GetComponent<HolderController>() : nullptr;
    if (!holder) return;
    transform().SetLocalScale(Vec3(holder->GetObjectScale()));
    // The punch is an offset on the local scale, so it has to suit the holder type: 30 on a merge
    // slot, 0.2 on a container.
    const float punch = holder->GetHolderType() == HolderController::HolderType::mergeArea ? 30.0f : 0.2f;
    scaleUpTween = Tweens::PunchScale(transform(), Vec3(punch), 0.5f, 6, 1).OnComplete([this] {
        scaleUpTween.Kill();
        scaleUpTween = platform::Tween();
    });
}

void MergeGateController::DestroyGate() { world().Destroy(sceneObject()); }
