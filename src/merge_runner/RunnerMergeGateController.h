#pragma once
// A merge object of the merge runner: one of two types in six versions, sitting on a holder of the runner merge
// area. Dragged, it follows the pointer at a fixed depth, finds the holder behind it with a grid of rays and outlines
// itself green or red; dropped, it seats on a free slot, merges into an equal object, goes back, or (over the in-game
// holder) goes back and becomes the object chosen for the run.
#include "merge/HolderRayGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/motion/Tween.h"

namespace platform {
class Outline;
}
class RunnerHolderController;

class RunnerMergeGateController : public platform::Component {
    PR_COMPONENT(RunnerMergeGateController)

public:
    enum class ObjectTypes { ObjectType1 = 0, ObjectType2 = 1 };
    enum class AvailableVersions { one = 0, two = 1, three = 2, four = 3, five = 4, six = 5 };
    enum class CurrentStates { notSelected = 0, selected = 1, onMergeSpot = 2, onAvailableSpot = 3, onNotAvailableSpot = 4 };

    static constexpr int kVersionCount = 6;
    static constexpr int kRayColumns = 17;
    static constexpr int kRayRows = 8;
    static constexpr float kDragDepth = 7;
    static constexpr float kRayDistance = 300;
    static constexpr float kOutlineWidth = 7;

    static inline platform::Event<> OnGateObjectPlaced;
    static inline platform::Event<ObjectTypes> ResetSkin;

    AvailableVersions availableVersion = AvailableVersions::one;
    ObjectTypes objectType = ObjectTypes::ObjectType1;
    bool isSelectable = false;
    platform::Ref<platform::SceneObject> currentHolder;
    platform::Ref<platform::SceneObject> lastHolder;
    platform::Ref<platform::Outline> outline;
    platform::Tween scaleUpTween;
    bool changedGreen = false;
    bool changedRed = false;
    CurrentStates currentState = CurrentStates::notSelected;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;

    void ActivateGate(AvailableVersions version);
    AvailableVersions GetAvailableVersion() const { return availableVersion; }
    bool IsSelectable();
    void GateSelected();
    platform::SceneObject* MoveGate(float xPos, float yPos, const platform::Vec3& rayDirection);
    platform::SceneObject* ThrowRay(const platform::Vec3& rayDirection);
    void ChangeMaterial(platform::SceneObject* detectedArea);
    void ChangeColor(const platform::Color& color);
    void ResetMaterial();
    void ChangeScale(float target);
    void GatePlaced(platform::SceneObject* detectedArea);
    void UpgradeGate();
    void PunchEffect();
    void DestroyGate();

private:
    // Parents to the holder, scales to its size and moves (and, with `rotate`, turns) onto its spot over `seconds`;
    // then the object is selectable again and the placement is announced.
    void SeatOn(RunnerHolderController& holder, float seconds, bool rotate = true);
    // Back onto the holder it was lifted from (released over nothing or refused).
    void BackToLastHolder();
    void Merge(RunnerHolderController& target);

    HolderRayGrid rayGrid_;
};

PR_ENUM_NAMES(RunnerMergeGateController::ObjectTypes, {"ObjectType1", 0}, {"ObjectType2", 1});
PR_ENUM_NAMES(RunnerMergeGateController::AvailableVersions, {"one", 0}, {"two", 1}, {"three", 2}, {"four", 3},
              {"five", 4}, {"six", 5});
PR_ENUM_NAMES(RunnerMergeGateController::CurrentStates, {"notSelected", 0}, {"selected", 1}, {"onMergeSpot", 2},
              {"onAvailableSpot", 3}, {"onNotAvailableSpot", 4});
