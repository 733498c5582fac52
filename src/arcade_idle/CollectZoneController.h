#pragma once
// A zone that makes one kind of resource on a timer (first after 1 s, then every resourceCreationTime s) and stacks
// it up to its capacity, newest at the bottom; a full stack shows its label. Once its ring is full it hands the
// player one item at a time while the player has room.
#include <vector>

#include "arcade_idle/ZoneController.h"
#include "platform/core/Math.h"

class ArcadeIdleResources;
namespace platform {
class TextLabel;
class Transform;
}  // namespace platform

class CollectZoneController : public ZoneController {
    PR_COMPONENT(CollectZoneController)

public:
    static constexpr float kFirstCreation = 1.0f;
    static constexpr float kGrowTime = 0.1f;

    platform::Ref<platform::Transform> createdResorucesParent;
    platform::Ref<platform::SceneObject> maxText;
    ArcadeIdleResources* resourceData = nullptr;
    platform::Vec3 initialPosition{0, 0, 0};
    int totalCapacity = 0;
    platform::Ref<platform::TextLabel> resourceTextField;
    std::vector<platform::Ref<platform::SceneObject>> createdResources;  // newest first

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    void CreateNewResource();
    void ArrangePositions();
    platform::Routine BehaviourCoroutine(platform::Ref<platform::Component> player) override;

private:
    double elapsed_ = 0;     // scaled seconds since the first frame
    double nextCreation_ = kFirstCreation;
    int growing_ = 0;        // items made and still growing, not yet listed
    bool cannotMake_ = false;  // the resource cannot be made; reported once
};
