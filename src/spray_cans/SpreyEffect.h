#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

// A cap-and-spray animation: the cap shows, rises to MoveY over a second, then its first child's particles play.
class SpreyEffect : public platform::Component {
    PR_COMPONENT(SpreyEffect)

public:
    platform::Ref<platform::Transform> sprayCap;
    float MoveY = 0;

    void Fields(platform::FieldVisitor& f) override;

    void DoSprayMove();
    void ActivateSpray();
};
