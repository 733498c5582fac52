#pragma once
// The merge runner's character: carried along the track by its parent's spline follower once the gameplay panel is
// shown, steered sideways by dragging (one local unit per 100 pixels, within the platform limits). It collects money,
// stops and loses on an obstacle, wins at the finish, and wears the type of the object chosen for the run.
#include <vector>

#include "merge_runner/RunnerMergeGateController.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class ClampVariable;
class FloatVariable;
class Shooter;
namespace platform {
class Animator;
class SplineFollower;
}  // namespace platform

class MergeRunnerPlayerController : public platform::Component {
    PR_COMPONENT(MergeRunnerPlayerController)

public:
    // The animator's bool that plays the running clip.
    static constexpr const char* kRunParameter = "Run";

    FloatVariable* playerSpeed = nullptr;
    ClampVariable* platformLimits = nullptr;
    float mouseStartPos = 0;
    bool isGameStarted = false;
    bool isGamePlayPanelActive = false;
    platform::Vec2 firstPressPos{0}, secondPressPos{0}, currentSwipe{0};
    platform::Ref<platform::SplineFollower> follower;
    platform::Ref<platform::Animator> anim;
    // The look per object type (index = ObjectTypes value); the one shown before any choice is the first.
    std::vector<platform::Ref<platform::SceneObject>> typeSkins;
    // Fires while the character runs; stops with it.
    platform::Ref<Shooter> shooter;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void SetPlayerSpeed();
    void ResetCharacterSkin(RunnerMergeGateController::ObjectTypes newType);
    void SetGameplayPanelVariable() { isGamePlayPanelActive = true; }
    void UnsetGameplayPanelVariable() { isGamePlayPanelActive = false; }
    void Swipe();
    bool isStopped() const { return stopped_; }

private:
    void Steer();
    // The run ends here: the follower stands, "Run" goes off, the shooter stops.
    void Stop();

    bool stopped_ = false;
};
