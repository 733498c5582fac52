#pragma once
// One bristle bone of the brush: squeezed by one passing ring at a time.
#include "platform/core/Component.h"

class BrushBoneManager : public platform::Component {
    PR_COMPONENT(BrushBoneManager)

public:
    bool FreeToScale = true;
};
