#pragma once
// The full-stack label over the idle player: every frame it sits above and behind the player, upright.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Transform;
}

class MaxTextController : public platform::Component {
    PR_COMPONENT(MaxTextController)

public:
    platform::Ref<platform::Transform> playerTransform;  // its parent, taken on the first frame

    void Start() override;
    void Update() override;
};
