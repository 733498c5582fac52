#pragma once
#include "platform/core/Component.h"

// Shows one variant (child) of a colour-collectable group, chosen by the level number: the same level always shows
// the same variant. Seeds the shared random generator with the level.
class ColorCollectableParentController : public platform::Component {
    PR_COMPONENT(ColorCollectableParentController)

public:
    void Start() override;
};
