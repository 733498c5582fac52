#pragma once
// A building zone: it lists the resources it still needs, one label per entry laid on the floor in front of it
// ("Wood 3"), and once its ring is full takes the needed items from the player one at a time. Delivered items pile
// up on its target point; the last item of the last building completes the level when its move ends.
#include <utility>
#include <vector>

#include "arcade_idle/ArcadeIdleResources.h"
#include "arcade_idle/ZoneController.h"
#include "platform/core/Math.h"

namespace platform {
class TextLabel;
class Transform;
}  // namespace platform

class GenerateZoneController : public ZoneController {
    PR_COMPONENT(GenerateZoneController)

public:
    struct NeededResources {
        ArcadeIdleResources* resource = nullptr;
        int need = 0;  // still to come
        void Fields(platform::FieldVisitor& f) {
            f("resource", resource);
            f("need", need);
        }
    };
    using Delivered = std::pair<platform::Ref<platform::SceneObject>, ArcadeIdleResources*>;

    platform::Ref<platform::Transform> creationZoneTarget;
    std::vector<platform::Ref<platform::TextLabel>> neededResourcesTexts;
    platform::Ref<platform::TextLabel> creationZoneTextField;
    std::vector<Delivered> resourceBuildingZoneResources;  // newest first
    std::vector<NeededResources> neededResources;
    platform::Vec3 initialPosition{0, 0, 0};

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;

    void PlaceNewItem(Delivered resourceTuple);
    void AdjustNeededResources();
    void ArrangePositions();
    // True while some entry still needs at least one item.
    bool CheckNeeds() const;
    platform::Routine BehaviourCoroutine(platform::Ref<platform::Component> player) override;

    static std::string NeedText(const NeededResources& entry);

private:
    platform::TextLabel* CloneLabel(size_t index);
    void RefreshLabel(size_t index);
};
