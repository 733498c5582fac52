#pragma once
// The arcade-idle character: walked on the ground by the gameplay panel's joystick in the physics step, it carries
// a stack of resource items on its back (newest at the bottom), takes items from collect zones while it has room
// and hands needed ones to building zones. A label floats over it while the stack is full.
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/ModeSignals.h"

class ArcadeIdleResources;
class FloatVariable;
class GenerateZoneController;
namespace platform {
class Animator;
class Joystick;
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace platform

class IdlePlayerController : public platform::Component {
    PR_COMPONENT(IdlePlayerController)

public:
    // Raised whenever the gameplay panel is shown; the panel answers by showing its joystick.
    static inline platform::Event<>& OnIdlePlayerActive = ModeSignals::OnIdlePlayerActive;
    // Position y frozen, rotation about all three axes frozen.
    static constexpr int kConstraints = 116;
    static inline const platform::Vec3 kMaxTextOffset{0, 2.5f, -2};

    using Carried = std::pair<platform::Ref<platform::SceneObject>, ArcadeIdleResources*>;

    platform::Ref<platform::Rigidbody> rb;
    platform::Ref<platform::Animator> anim;
    FloatVariable* playerSpeed = nullptr;
    platform::Ref<platform::Joystick> joystick;
    bool canPlayerMove = false;
    std::vector<Carried> collectedResources;  // newest first
    platform::Ref<platform::Transform> collectedResourceTarget;
    float maxResourceCapacity = 0;
    platform::Ref<platform::SceneObject> maxText;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    bool isAvailableForResource() const;
    void GetResource(platform::SceneObject& resource, ArcadeIdleResources* resourcesData);
    void RequestResource(GenerateZoneController& creationZone);
    void AdjustPositionsOfResources();
    void CheckMaxResources();
    void SetMaxTextPos();
    void MovePlayer();
    void HandlePlayerAnimations();
    void ResetPlayer();
    void SetGameplayPanelVariable();
    void UnsetGameplayPanelVariable();

private:
    void PlaceMaxText();
    bool full() const;
};
