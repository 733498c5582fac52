#pragma once
// A camera placement the main camera can be driven by: follows a target at an offset, optionally looks at one,
// otherwise keeps its own transform's pose. The enabled one of highest priority is live.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class Transform;

class VirtualCamera : public Component {
    PR_COMPONENT(VirtualCamera)
public:
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    int priority = 10;
    Ref<Transform> follow;      // empty: the transform stays where it is put
    Ref<Transform> lookAt;      // empty: the transform's own rotation
    Vec3 followOffset{0, 0, 0};  // world space, from the follow target
    float followDamping = 0;    // seconds to close most of the gap; 0 is rigid
    float fieldOfView = 0;      // 0 keeps the camera's own

    // Moves the transform after its targets; called by the driving camera each frame.
    void UpdateState(float dt);
    uint64_t enableStamp() const { return enableStamp_; }

private:
    int sceneSlot_ = -1;
    uint64_t enableStamp_ = 0;
};

}  // namespace platform
