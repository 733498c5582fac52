#pragma once
// One foam particle: the experience a sponge gains by eating it.
#include "platform/core/Component.h"

class FoamParticleManager : public platform::Component {
    PR_COMPONENT(FoamParticleManager)

public:
    float Experience = 0;
};
