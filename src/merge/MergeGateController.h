#pragma once
// A merge object: a ring of one of seven versions that always sits on a holder. It is lifted, dragged (finding the
// holder behind it with a grid of rays and outlining itself green or red) and dropped: seated on a free holder,
// merged into an equal ring below the top version, or sent back to the holder it came from.
#include "merge/HolderRayGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/motion/Tween.h"

namespace platform {
class Collider;
class Outline;
}  // namespace platform
class HolderController;

class MergeGateController : public platform::Component {
    PR_COMPONENT(MergeGateController)

public:
    enum class AvailableVersions { one = 0, two = 1, three = 2, four = 3, five = 4, six = 5, seven = 6 };
    enum class CurrentStates { notSelected = 0, selected = 1, onMergeSpot = 2, onAvailableSpot = 3, onNotAvailableSpot = 4 };

    static constexpr int kVersionCount = 7;
    static constexpr int kRayColumns = 17;
    static constexpr int kRayRows = 8;
    static constexpr float kDragDepth = 15;
    static constexpr float kRayDistance = 300;
    static constexpr float kOutlineWidth = 7;
    // How long a refused drop keeps its red outline after the ring went back.
    static constexpr float kRefusedOutlineSeconds = 0.5f;

    static inline platform::Event<> OnGateObjectPlaced;

    AvailableVersions availableVersion = AvailableVersions::one;
    bool isSelectable = false;
    platform::Ref<platform::SceneObject> currentHolder;
    platform::Ref<platform::SceneObject> lastHolder;
    platform::Ref<platform::SceneObject> levelTextObject;
    platform::Ref<platform::SceneObject> gateModel;
    platform::Ref<platform::Outline> outline;
    platform::Tween scaleUpTween;
    bool changedGreen = false;
    bool changedRed = false;
    CurrentStates currentState = CurrentStates::notSelected;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;

    void ActivateGate(AvailableVersions version);
    void ActivateGate(int version) { ActivateGate(static_cast<AvailableVersions>(version)); }
    AvailableVersions GetAvailableVersion() const { return availableVersion; }
    int version() const { return static_cast<int>(availableVersion); }
    bool IsTopVersion() const { return IsTopVersion(availableVersion); }
    static bool IsTopVersion(AvailableVersions v) { return kVersionCount == static_cast<int>(v) + 1; }

    // The holder a ray hit on `hit` stands for: the object itself when it is tagged "Holder", the holder a seated
    // ring sits on (a ring on a container has a collider of its own, in front of the container's), else nullptr.
    static platform::SceneObject* HolderOfHit(platform::SceneObject& hit);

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
    void FindOutline();
    void SetOutlineShown(bool shown, const platform::Color& color, float width);
    // Parents the object to the holder, scales, turns and moves it onto the holder's spot, then runs `then`.
    template <class F>
    void SeatOn(HolderController& holder, F&& then);
    void FinishSeat(bool disableOutline, bool tutorialMove);
    void Merge(platform::SceneObject& detectedArea);
    void UpdateColliderForHolder();
    // The drop was refused (another ring there, or released off every holder after a drag): red for a moment, the
    // refusal sound and the failure haptic, so the player sees why the ring went back.
    void ShowRefused();

    HolderRayGrid rayGrid_;
    bool draggedSinceLift_ = false;
    platform::Tween refusedFlash_;
};

PR_ENUM_NAMES(MergeGateController::AvailableVersions, {"one", 0}, {"two", 1}, {"three", 2}, {"four", 3}, {"five", 4},
              {"six", 5}, {"seven", 6});
PR_ENUM_NAMES(MergeGateController::CurrentStates, {"notSelected", 0}, {"selected", 1}, {"onMergeSpot", 2},
              {"onAvailableSpot", 3}, {"onNotAvailableSpot", 4});
