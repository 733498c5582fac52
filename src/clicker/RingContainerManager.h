#pragma once
// A ring container on the clicker spline (also an in-game holder): its own record of the ring spawned into it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class RingContainerManager : public platform::Component {
    PR_COMPONENT(RingContainerManager)

public:
    bool IsAvailable = true;
    platform::Ref<platform::SceneObject> CurrentRingObject;

    void Fields(platform::FieldVisitor& f) override;

    // Spawns the ring stored under this container's name (into the first free container).
    void Load();
};
